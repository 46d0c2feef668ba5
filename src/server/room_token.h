#pragma once
#include <string>

// A seat's token: 128 secure random bits as 32 hexadecimal digits, given
// to the seat's holder alone. The server keeps only its SHA-256 (also as
// hexadecimal) and compares in constant time.
std::string makeSeatToken();
std::string hashSeatToken(const std::string& token);
int sameTokenHash(const std::string& a, const std::string& b);
