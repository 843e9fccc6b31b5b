// OLE automation types at the host boundary: BSTR, VARIANT, HRESULT, GUID, IUnknown and the
// error-info interfaces. On Windows these are the system's own (platform/win32/ole.h); on Linux
// the posix layer provides the same names with the same documented semantics
// (platform/posix/ole.h).
#pragma once

#ifdef _WIN32
#include "platform/win32/ole.h"
#else
#include "platform/posix/ole.h"
#endif
