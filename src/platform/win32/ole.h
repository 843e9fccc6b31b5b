// OLE automation types on Windows: the system's own headers. Included through platform/ole.h
// only.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <windows.h>

#define PLG_OLESTR(s) L##s
