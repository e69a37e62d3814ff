#pragma once
// The numbers behind a spin edit, apart from any widget: how a value is
// written and read back, kept in range, stepped, and shown by the gauge and
// the slider.
#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

namespace lumivox {

// Where the gauge bar lies in a strip of InnerWidth pixels.
struct TGaugeBar {
  int Left = 0;
  int Right = 0;
  bool Drawn = false;
  bool HasCenter = false;
  int CenterX = 0;  // the centre line, when HasCenter
};

class TSpinEditValues {
public:
  double MinValue = 0;
  double MaxValue = 100;
  double Increment = 1;
  QString ValueUnit;
  double GaugeMinValue = 0;
  double GaugeMaxValue = 0;
  double IncrementGauge = 0;
  double GaugeAroundCenter = 0;
  // The user locale's separator; numbers are written and read with it.
  QChar DecimalSeparator = QLatin1Char('.');

  int Precision() const { return FPrecision; }
  // Kept within -1 .. 6; -1 is the general format.
  void SetPrecision(int Value);

  QString FormatValue(double X) const;
  QString StripUnit(const QString& Text) const;
  // Nothing for a text that is no number.
  std::optional<double> TextToValue(const QString& Text) const;
  double ClampValue(double X) const;
  // The value one increment up or down from Value.
  double StepValue(double Value, bool Down) const;

  // The gauge's own range when it has one, else MinValue .. MaxValue.
  double GaugeLow() const;
  double GaugeHigh() const;
  // The bar for value V in a strip of InnerWidth pixels.
  TGaugeBar GaugeBar(double V, int InnerWidth) const;
  // 0 .. 257: how far the bar's colour has gone from the begin colour.
  int GaugeColorFraction(double V) const;
  // Begin and End as 0xRRGGBB; the result likewise.
  static uint32_t MixGaugeColor(uint32_t Begin, uint32_t End, int Fraction);
  // The value at pixel X of a strip StripWidth wide; nothing when the gauge
  // range is empty.
  std::optional<double> GaugeValueAt(int X, int StripWidth) const;
  // Rounded to the gauge step when there is one.
  double RoundToGaugeStep(double X) const;

  // The slider's position (0 .. 1000, counted from its low end) for V.
  int SliderPosition(double V) const;
  // The value for a thumb A pixels from the low end of a track B pixels long.
  std::optional<double> SliderValue(int A, int B) const;

private:
  int FPrecision = 1;
  bool HasGaugeRange() const { return GaugeMinValue != 0 || GaugeMaxValue != 0; }
  QString FormatGeneral(double X) const;
};

}  // namespace lumivox
