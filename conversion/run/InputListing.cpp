#include "run/InputListing.h"

#include <cstring>

// Each system's calls are in native/InputListing_linux.cpp and native/InputListing_windows.cpp.

namespace zorta::InputListing
{

bool isValidName (const std::string& name)
{
    return juce::CharPointer_UTF8::isValidString (name.data(), (int) name.size())
             && std::strlen (name.c_str()) == name.size();
}

} // namespace zorta::InputListing
