/*
 * Encodes grey, RGB or YCbCr rows into a JPEG appended to the caller's vector. A libjpeg
 * destination manager grows that vector as libjpeg fills it: the start callback reserves a chunk
 * after any bytes already there, the full-buffer callback enlarges it, and the end callback trims
 * the unused tail. The constructor installs the throwing error handler, sets size, colour space,
 * quality and sampling, and starts compression. WriteRows must then receive every row before
 * Finish writes the end of the file. TState's destructor releases libjpeg's state whether or not
 * Finish ran.
 */
#include "movie/media/jpeg_encoder.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include <jpeglib.h>

#include "movie/media/image_errors.h"
#include "movie/media/jpeg_error_handler.h"

namespace lumivox {
namespace {

constexpr size_t OutputChunk = 64 * 1024;

// A destination that appends to a vector in chunks.
struct TVectorDestination {
  jpeg_destination_mgr Manager{};
  std::vector<uint8_t>* Output = nullptr;
  // The growth step is measured from Start, so bytes the vector held before this encoding never
  // count toward it.
  size_t Start = 0;  // where this encoding began in Output
};

TVectorDestination& DestinationOf(j_compress_ptr Info) {
  return *reinterpret_cast<TVectorDestination*>(Info->dest);
}

void InitDestination(j_compress_ptr Info) {
  TVectorDestination& D = DestinationOf(Info);
  D.Start = D.Output->size();
  D.Output->resize(D.Start + OutputChunk);
  D.Manager.next_output_byte = D.Output->data() + D.Start;
  D.Manager.free_in_buffer = OutputChunk;
}

boolean EmptyOutputBuffer(j_compress_ptr Info) {
  // Called when the whole buffer is full: grow it and go on after the old end.
  TVectorDestination& D = DestinationOf(Info);
  const size_t Used = D.Output->size();
  // The buffer grows by the larger of a chunk and what this encoding has written so far. After the
  // first full 64 KiB it grows by 64 KiB, then by 128 KiB, so the written part doubles and the
  // number of resizes stays logarithmic. The next-byte pointer must be set again because the
  // resize may move the data.
  D.Output->resize(Used + std::max(OutputChunk, Used - D.Start));
  D.Manager.next_output_byte = D.Output->data() + Used;
  D.Manager.free_in_buffer = D.Output->size() - Used;
  return TRUE;
}

void TermDestination(j_compress_ptr Info) {
  TVectorDestination& D = DestinationOf(Info);
  // free_in_buffer is the unwritten tail of the last growth, so cutting it off leaves exactly the
  // encoded bytes.
  D.Output->resize(D.Output->size() - D.Manager.free_in_buffer);
}

}  // namespace

struct TJPEGEncoder::TState {
  jpeg_compress_struct Info{};
  jpeg_error_mgr Errors{};
  TVectorDestination Destination;
  // Set only after jpeg_create_compress, so a constructor that throws on its argument checks never
  // destroys a struct that was never created.
  bool Created = false;

  ~TState() {
    if (Created) jpeg_destroy_compress(&Info);
  }
};

TJPEGEncoder::TJPEGEncoder(std::vector<uint8_t>& Output, uint32_t Width, uint32_t Height, int Components,
                           int Quality, bool RowsAreYCbCr, const std::optional<TJPEGSampling>& Sampling)
    : State(std::make_unique<TState>()) {
  if (Components != 1 && Components != 3) throw EImageError("JPEG encoding needs grey or RGB rows");
  if (Width == 0 || Height == 0 || Width > JPEG_MAX_DIMENSION || Height > JPEG_MAX_DIMENSION)
    throw EImageError("Cannot encode a JPEG of " + std::to_string(Width) + " x " + std::to_string(Height));
  jpeg_compress_struct& Info = State->Info;
  InstallJPEGErrorHandler(State->Errors);
  Info.err = &State->Errors;
  jpeg_create_compress(&Info);
  State->Created = true;
  State->Destination.Output = &Output;
  State->Destination.Manager.init_destination = InitDestination;
  State->Destination.Manager.empty_output_buffer = EmptyOutputBuffer;
  State->Destination.Manager.term_destination = TermDestination;
  Info.dest = &State->Destination.Manager;
  Info.image_width = Width;
  Info.image_height = Height;
  Info.input_components = Components;
  Info.in_color_space = Components == 1 ? JCS_GRAYSCALE : RowsAreYCbCr ? JCS_YCbCr : JCS_RGB;
  // jpeg_set_defaults picks its component settings from in_color_space, so it must come after that
  // is set. Quality and sampling override its defaults, so they must come after it.
  jpeg_set_defaults(&Info);
  jpeg_set_quality(&Info, Quality, TRUE);
  if (Sampling && Components == 3) {
    for (int C = 0; C < 3; ++C) {
      Info.comp_info[C].h_samp_factor = Sampling->Horizontal[C];
      Info.comp_info[C].v_samp_factor = Sampling->Vertical[C];
    }
  }
  jpeg_start_compress(&Info, TRUE);
}

TJPEGEncoder::~TJPEGEncoder() = default;

void TJPEGEncoder::WriteRows(uint8_t* const* Rows, uint32_t Count) {
  jpeg_compress_struct& Info = State->Info;
  uint32_t Done = 0;
  while (Done < Count) {
    // libjpeg may take fewer rows than offered, so the loop repeats. A call that takes none would
    // loop forever, so it throws instead.
    JDIMENSION N = jpeg_write_scanlines(&Info, const_cast<JSAMPARRAY>(Rows + Done), Count - Done);
    if (N == 0) throw EImageError("JPEG encoder took no rows");
    Done += N;
  }
}

void TJPEGEncoder::Finish() {
  // Checking the row count here gives a clear message before jpeg_finish_compress is asked to
  // close an incomplete picture.
  if (State->Info.next_scanline != State->Info.image_height)
    throw EImageError("JPEG encoding finished before its last row");
  jpeg_finish_compress(&State->Info);
}

}  // namespace lumivox
