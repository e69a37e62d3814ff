#pragma once
// Bitmap filters (PlaceObject3 and button records carry a list of them) and
// the blend-mode codes of the display list.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "swf/bits_engine.h"
#include "swf/records.h"
#include "swf/xml_values.h"

namespace lumivox {

// Blend-mode codes as stored in the file; 0 and 1 both mean normal.
enum TSWFBlendMode : uint8_t {
  bmNormal0 = 0,
  bmNormal = 1,
  bmLayer = 2,
  bmMultiply = 3,
  bmScreen = 4,
  bmLighten = 5,
  bmDarken = 6,
  bmDifference = 7,
  bmAdd = 8,
  bmSubtract = 9,
  bmInvert = 10,
  bmAlpha = 11,
  bmErase = 12,
  bmOverlay = 13,
  bmHardlight = 14,
};

// Filter ids; the index into FilterNames.
enum TSWFFilterId : uint8_t {
  fidDropShadow = 0,
  fidBlur = 1,
  fidGlow = 2,
  fidBevel = 3,
  fidGradientGlow = 4,
  fidConvolution = 5,
  fidColorMatrix = 6,
  fidGradientBevel = 7,
};

class TSWFFilter {
public:
  uint8_t FilterId = 0;

  TSWFFilter() = default;
  virtual ~TSWFFilter() = default;

  // Copies the state of a filter of the same class (other classes: the common part only).
  virtual void Assign(const TSWFFilter& Source) = 0;
  // The body after the id byte.
  virtual void ReadFromStream(TBitsEngine& BE) = 0;
  // The id byte and the body.
  virtual void WriteToStream(TBitsEngine& BE) = 0;
  virtual void ReadFromXML(const TXMLNode& Node) = 0;
  virtual void WriteToXML(TXMLNode& Node) = 0;

protected:
  // Copies go through Assign; the classes copy their own fields with these.
  TSWFFilter(const TSWFFilter&) = default;
  TSWFFilter& operator=(const TSWFFilter&) = default;
};

using TSWFFilterPtr = std::unique_ptr<TSWFFilter>;

class TSWFBlurFilter : public TSWFFilter {
public:
  float BlurX = 0, BlurY = 0;
  uint8_t Passes = 1;

  TSWFBlurFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  // A new filter of the same class.
  virtual std::unique_ptr<TSWFBlurFilter> Create() const;

protected:
  void ReadBlurXML(const TXMLNode& Node);
  void WriteBlurXML(TXMLNode& Node) const;
};

class TSWFGlowFilter : public TSWFBlurFilter {
public:
  float Strength = 1.0f;  // 1.0 is 100 %
  TSWFRGBA GlowColor{true};
  bool InnerGlow = false;
  bool Knockout = false;
  bool CompositeSource = true;

  TSWFGlowFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  std::unique_ptr<TSWFBlurFilter> Create() const override;
};

class TSWFDropShadowFilter : public TSWFBlurFilter {
public:
  float Angle = 0;  // radians
  bool CompositeSource = true;
  float Distance = 0;
  bool InnerShadow = false;
  bool Knockout = false;
  float Strength = 1.0f;
  TSWFRGBA DropShadowColor{true};

  TSWFDropShadowFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  std::unique_ptr<TSWFBlurFilter> Create() const override;
};

class TSWFBevelFilter : public TSWFBlurFilter {
public:
  float Angle = 0;  // radians
  bool CompositeSource = true;
  float Distance = 0;
  bool InnerShadow = false;
  bool Knockout = false;
  bool OnTop = false;
  float Strength = 1.0f;
  TSWFRGBA ShadowColor{true};
  TSWFRGBA HighlightColor{true};

  TSWFBevelFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  std::unique_ptr<TSWFBlurFilter> Create() const override;
};

class TSWFGradientGlowFilter : public TSWFBlurFilter {
public:
  static constexpr int MaxGradientColors = 15;

  float Angle = 0;  // radians
  bool CompositeSource = true;
  float Distance = 0;
  bool InnerShadow = false;
  bool Knockout = false;
  uint8_t NumColors = 2;
  float Strength = 1.0f;
  bool OnTop = false;

  TSWFGradientGlowFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;
  std::unique_ptr<TSWFBlurFilter> Create() const override;

  // Gradient points are numbered 1 to 15; other numbers raise ELumivoxError.
  TSWFRGBA& GetGradientColor(int Index);
  uint8_t GetGradientRatio(int Index) const;
  void SetGradientRatio(int Index, uint8_t Value);

private:
  std::array<TSWFRGBA, MaxGradientColors> GradientColors;
  std::array<uint8_t, MaxGradientColors> GradientRatios{};
};

class TSWFGradientBevelFilter : public TSWFGradientGlowFilter {
public:
  TSWFGradientBevelFilter();
  std::unique_ptr<TSWFBlurFilter> Create() const override;
};

class TSWFConvolutionFilter : public TSWFFilter {
public:
  float Bias = 0;
  bool Clamp = false;
  TSWFRGBA DefaultColor{true};
  float Divisor = 0;
  uint8_t MatrixX = 0, MatrixY = 0;
  bool PreserveAlpha = false;

  TSWFConvolutionFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;

  // The list grows on demand; reading an index not yet set gives 0.
  float GetMatrixValue(int Index) const;
  void SetMatrixValue(int Index, float Value);
  size_t MatrixValueCount() const { return Matrix.size(); }

private:
  std::vector<float> Matrix;
};

class TSWFColorMatrixFilter : public TSWFFilter {
public:
  static constexpr int MatrixSize = 20;

  TSWFColorMatrixFilter();
  void Assign(const TSWFFilter& Source) override;
  void ReadFromStream(TBitsEngine& BE) override;
  void WriteToStream(TBitsEngine& BE) override;
  void ReadFromXML(const TXMLNode& Node) override;
  void WriteToXML(TXMLNode& Node) override;

  // Index 0 to 19, row by row for red, green, blue and alpha.
  float GetMatrixValue(int Index) const;
  void SetMatrixValue(int Index, float Value);
  void ResetMatrix();
  void AdjustColor(int Brightness, int Contrast, int Saturation, int Hue);

private:
  std::array<float, MatrixSize> Matrix{};
};

// A new filter of the class for Id; null for an id without a class.
TSWFFilterPtr CreateFilter(uint8_t FilterId);

class TSWFFilterList {
public:
  TSWFFilterList() = default;
  TSWFFilterList(const TSWFFilterList&) = delete;
  TSWFFilterList& operator=(const TSWFFilterList&) = delete;

  size_t Count() const { return Filters.size(); }
  TSWFFilter* GetFilter(size_t Index) const;
  // Creates the filter for the id and appends it; ESWFReadError for an unknown id.
  TSWFFilter* AddFilter(uint8_t FilterId);
  void Clear() { Filters.clear(); }
  void Assign(const TSWFFilterList& Source);

  void ReadFromStream(TBitsEngine& BE);
  void WriteToStream(TBitsEngine& BE);
  // Node is the "Filters" element: one child per filter, named by the filter-name table.
  void ReadFromXML(const TXMLNode& Node);
  void WriteToXML(TXMLNode& Node);

private:
  std::vector<TSWFFilterPtr> Filters;
};

}  // namespace lumivox
