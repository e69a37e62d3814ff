// A command-line tool's standard error holds its own lines. Qt's PNG
// decoder leaves libpng's own error routine in place, which prints
// "libpng error: ..." before it hands the failure back to the decoder; the
// tool then names the picture and why in its own note. This definition
// stands before libpng's for the whole program: it passes every setting on
// and, where no error routine is given, gives one that hands the failure
// back without a word. Warnings go through Qt's logging as before.
#include <dlfcn.h>

#include <cstdlib>

namespace {

using TPng = void*;
using TPngMessage = void (*)(TPng, const char*);
using TSetErrorRoutines = void (*)(TPng, void*, TPngMessage, TPngMessage);
using TLongJump = void (*)(TPng, int);

template <typename TFunction>
TFunction Libpng(const char* Name) {
  return reinterpret_cast<TFunction>(dlsym(RTLD_NEXT, Name));
}

// As libpng's own routine, less its line: back to where the decoder set its jump.
void HandBackWithoutAWord(TPng Png, const char*) {
  static const TLongJump LongJump = Libpng<TLongJump>("png_longjmp");
  if (LongJump != nullptr) LongJump(Png, 1);
  std::abort();  // libpng itself ends here when no jump was set
}

}  // namespace

extern "C" void png_set_error_fn(TPng Png, void* ErrorData, TPngMessage Error, TPngMessage Warning) {
  static const TSetErrorRoutines Set = Libpng<TSetErrorRoutines>("png_set_error_fn");
  if (Set == nullptr) return;
  Set(Png, ErrorData, Error != nullptr ? Error : HandBackWithoutAWord, Warning);
}
