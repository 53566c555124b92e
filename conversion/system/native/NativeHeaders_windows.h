#pragma once

// The system's declarations for our own Windows code, without the parts of windows.h
// nothing here uses, and without its min and max macros, which break std::min and
// std::max.
#ifndef WIN32_LEAN_AND_MEAN
 #define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
 #define NOMINMAX
#endif
#include <windows.h>
