#pragma once
// libjpeg's error handling turned into exceptions: a fatal error raises
// EImageError with libjpeg's own message instead of ending the process;
// warnings about damaged data are not printed (the picture is still decoded).
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

namespace lumivox {

void InstallJPEGErrorHandler(jpeg_error_mgr& Errors);

}  // namespace lumivox
