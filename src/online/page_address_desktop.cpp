/*
 * Desktop builds run in no page, so there is no address, and nothing is replaced or shared.
 */
#include "online/page_address.h"

std::string pageAddress()
{
    return "";
}

void replacePageAddress(const std::string&) {}

int shareAddress(const std::string&)
{
    return 0;
}
