/*
 * Makes seat tokens of 32 hex digits from secure random bytes, keeps them only as hex SHA-256
 * digests, and compares two digests in constant time.
 */
#include "server/room_token.h"

#include "server/secure_random.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

static const char hexDigits[] = "0123456789abcdef";

std::string makeSeatToken() { return secureRandomText(hexDigits, 16, 32); }

std::string hashSeatToken(const std::string& token)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    std::string hex;
    for (unsigned char b : digest) {
        hex += hexDigits[b >> 4];
        hex += hexDigits[b & 15];
    }
    return hex;
}

int sameTokenHash(const std::string& a, const std::string& b)
{
    // Lengths are compared first because CRYPTO_memcmp needs equal sizes; an empty hash never
    // matches, not even another empty one.
    if (a.size() != b.size() || a.empty())
        return 0;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}
