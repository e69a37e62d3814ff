#pragma once
// A project folder of a test's own for saves with media: the pictures in
// "pictures", the project "banner.ini" and its media folder beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "compose/banner_project.h"
#include "compose/file_paths.h"
#include "compose/project_file.h"
#include "compose_test_util.h"
#include "fake_catalogue.h"
#include "swf/codepage.h"
#include "swf/errors.h"

namespace lumivox::test {

class TProjectSaveFixture : public ::testing::Test {
protected:
  TTempFolder Temp;
  testing_support::TFakeCatalogue Catalogue;
  std::string Pictures = Temp.Path("pictures");
  std::string File = Temp.Path("banner.ini");
  std::string Media = Temp.Path("banner_files");

  void SetUp() override { std::filesystem::create_directories(Pictures); }

  // A picture of Bytes named Name in Folder (the pictures folder when
  // empty); answers its stored path.
  std::u16string Picture(const std::string& Name, const std::string& Bytes, const std::string& Folder = "") {
    const std::string Into = Folder.empty() ? Pictures : Folder;
    std::filesystem::create_directories(Into);
    WriteText(Into + "/" + Name, Bytes);
    return ToStoredPath(Utf8ToUtf16(Into + "/" + Name));
  }
  static void AddBgImage(TBannerProject& P, const std::u16string& Stored) {
    auto Image = std::make_unique<TBackgroundImage>();
    Image->FileName = Stored;
    P.BgImages.push_back(std::move(Image));
  }
  static void AddItem(TBannerProject& P, const std::u16string& Stored, bool IsImage) {
    auto Item = std::make_unique<TStageItem>();
    Item->IsImage = IsImage;
    Item->ImageFile = Stored;
    P.Items.push_back(std::move(Item));
  }
  // The save's message, or "saved".
  std::string SaveError(const TBannerProject& P, const std::string& Name, bool SaveImages = true) {
    try {
      SaveProject(P, Catalogue, Utf8ToUtf16(Name), SaveImages);
    } catch (const ELumivoxError& Error) {
      return Error.what();
    }
    return "saved";
  }
};

}  // namespace lumivox::test
