// Speed of the template catalogue's start-up scan: 200 template files of 20
// to 60 KB (10 themes of 20) scanned into the catalogue, against the SWF
// layer alone reading the same files into tags with their actions parsed
// (the baseline, measured in the same run). Goal: the scan within 1.5 times
// the baseline. The scan makes objects only of the DoAction tags, which is
// all the search looks at, so it stays well below the baseline.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>
#include <string>
#include <vector>

#include "compose/template_catalogue.h"
#include "movie/flash_action_script.h"
#include "movie/flash_image.h"
#include "movie/flash_movie.h"
#include "movie/flash_shape.h"
#include "movie/flash_sprite.h"
#include "movie/media/jpeg_encoder.h"
#include "swf/stream.h"
#include "swf/stream_reader.h"

namespace {

using namespace lumivox;
namespace fs = std::filesystem;
using namespace std::string_literals;

constexpr int Themes = 10, PerTheme = 20;

std::string ParamsDefine() {
  std::string Xml = "<ParamsDefine>";
  for (int I = 0; I < 12; ++I) {
    Xml += "<Bg.P" + std::to_string(I) +
           R"( default="0xFF6600" type="color" caption="Colour of the effect's part )" + std::to_string(I) + R"("/>)";
  }
  return Xml + R"(<Bg.N default="5" type="integer" caption="Count" min="1" max="50"/></ParamsDefine>)";
}

std::vector<uint8_t> NoiseJpeg(std::mt19937& Random) {
  std::vector<uint8_t> Out;
  TJPEGEncoder Encoder(Out, 48, 48, 3, 90);
  std::vector<uint8_t> Row(48 * 3);
  for (int Y = 0; Y < 48; ++Y) {
    for (auto& B : Row) B = static_cast<uint8_t>(Random());
    uint8_t* Rows[] = {Row.data()};
    Encoder.WriteRows(Rows, 1);
  }
  Encoder.Finish();
  return Out;
}

// A template-like movie: the block, a bitmap, and Parts sprites each holding
// a gradient ellipse and a frame script, placed one per frame.
std::vector<uint8_t> Template(int Parts, std::mt19937& Random) {
  TFlashMovie M(0, 0, 400, 300, 24, true);
  M.SetVersion(8);
  TFlashActionScript& First = M.FrameScript();
  First.ConstantPool({"ParamsDefine", ParamsDefine(), "ParamsValue"});
  First.PushConstants({0, 1});
  First.SetVariable();
  TFlashImage* Image = M.AddImage();
  TMemoryStream Jpeg(NoiseJpeg(Random));
  Image->LoadDataFromStream(Jpeg, true, 48, 48);
  M.ExportAsset("Bg.Picture_Image", Image->GetCharacterId());
  for (int I = 0; I < Parts; ++I) {
    TFlashShape* Shape = M.AddEllipse(0, 0, 10 + static_cast<int>(Random() % 300), 10 + static_cast<int>(Random() % 200));
    Shape->SetLinearGradient({255, 102, 0, 255}, {0, 0, static_cast<uint8_t>(Random()), 255}, float(Random() % 360));
    TFlashSprite* Sprite = M.AddSprite(Shape);
    TFlashActionScript& S = Sprite->FrameScript();
    S.Push({"part"s + std::to_string(I), int64_t(Random() % 1000)});
    S.SetVariable();
    S.Push({int64_t{0}, "_parent"s});
    S.GetVariable();
    S.Push({"play"s});
    S.CallMethod();
    S.Pop();
    Sprite->ShowFrame();
    M.PlaceObject(Sprite, static_cast<uint16_t>(I + 1));
    M.ShowFrame();
  }
  M.BuildBodyStream();
  TMemoryStream Out;
  M.SaveToStream(Out);
  return Out.TakeBytes();
}

// The folder tree, made once: background/theme<T>/effect<N>.swf.
struct TTemplateTree {
  fs::path Root;
  std::vector<fs::path> Files;
  int64_t Bytes = 0;
  size_t Smallest = SIZE_MAX, Largest = 0;

  TTemplateTree() {
    Root = fs::temp_directory_path() / ("lumivox-catalogue-bench-" + std::to_string(::getpid()));
    std::mt19937 Random(7);
    // Bytes per part, from one calibration template.
    const size_t Base = Template(0, Random).size();
    const double PerPart = double(Template(100, Random).size() - Base) / 100;
    std::uniform_int_distribution<int> Size(20 * 1024, 60 * 1024);
    for (int T = 0; T < Themes; ++T) {
      const fs::path Theme = Root / "background" / ("theme" + std::to_string(T));
      fs::create_directories(Theme);
      for (int N = 0; N < PerTheme; ++N) {
        const int Parts = static_cast<int>((Size(Random) - double(Base)) / PerPart);
        const std::vector<uint8_t> File = Template(Parts, Random);
        Files.push_back(Theme / ("effect" + std::to_string(N) + ".swf"));
        std::ofstream(Files.back(), std::ios::binary)
            .write(reinterpret_cast<const char*>(File.data()), static_cast<std::streamsize>(File.size()));
        Bytes += static_cast<int64_t>(File.size());
        Smallest = std::min(Smallest, File.size());
        Largest = std::max(Largest, File.size());
      }
    }
  }
  ~TTemplateTree() {
    std::error_code Ec;
    fs::remove_all(Root, Ec);
  }
};

const TTemplateTree& Tree() {
  static const TTemplateTree Instance;
  return Instance;
}

// Baseline: the SWF layer reads every file into tags, actions parsed.
void LayerReadFiles(benchmark::State& State) {
  const TTemplateTree& T = Tree();
  for (auto _ : State) {
    for (const fs::path& F : T.Files) {
      TSWFStreamReader Reader(F.string());
      Reader.ParseTags(true, true);
      benchmark::DoNotOptimize(Reader.TagList.size());
    }
  }
  State.SetBytesProcessed(State.iterations() * T.Bytes);
  State.counters["files"] = static_cast<double>(T.Files.size());
  State.counters["smallest_kb"] = static_cast<double>(T.Smallest) / 1024;
  State.counters["largest_kb"] = static_cast<double>(T.Largest) / 1024;
}
BENCHMARK(LayerReadFiles)->Unit(benchmark::kMillisecond);

// The catalogue's scan of the same files: listing, sorting, reading, the
// search for the block and the parameters.
void CatalogueScan(benchmark::State& State) {
  const TTemplateTree& T = Tree();
  for (auto _ : State) {
    TTemplateCatalogue Catalogue;
    Catalogue.Scan(T.Root);
    if (Catalogue.TemplateFileCount(TTemplateKind::Background) != Themes * PerTheme) State.SkipWithError("files lost");
    benchmark::DoNotOptimize(Catalogue.FirstTemplate(TTemplateKind::Background));
  }
  State.SetBytesProcessed(State.iterations() * T.Bytes);
}
BENCHMARK(CatalogueScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
