/*
 * Makes libjpeg's fatal errors throw EImageError carrying libjpeg's formatted message, where the
 * library's default would end the process; warning messages are discarded.
 */
#include "movie/media/jpeg_error_handler.h"

#include <string>

#include "movie/media/image_errors.h"

namespace lumivox {
namespace {

[[noreturn]] void RaiseJPEGError(j_common_ptr Info) {
  char Message[JMSG_LENGTH_MAX] = {};
  (*Info->err->format_message)(Info, Message);
  throw EImageError(std::string("JPEG error: ") + Message);
}

void IgnoreJPEGMessage(j_common_ptr) {}

}  // namespace

void InstallJPEGErrorHandler(jpeg_error_mgr& Errors) {
  jpeg_std_error(&Errors);
  Errors.error_exit = RaiseJPEGError;
  Errors.output_message = IgnoreJPEGMessage;
}

}  // namespace lumivox
