/*
 * Converts spin-edit values between numbers and text, and maps them onto the gauge strip, the
 * gauge colour and the slider. FormatValue writes a value at the set precision, with the locale
 * separator and the unit after a blank. TextToValue takes off that unit and reads the rest back,
 * so the two must stay in step. ClampValue and StepValue treat equal MinValue and MaxValue as no
 * limits at all. The gauge and slider methods share GaugeLow and GaugeHigh, use a span of 100 when
 * that range is empty, and round values picked by pixel with RoundToGaugeStep.
 */
#include "app/controls/spin_edit_values.h"

#include <algorithm>
#include <cmath>

namespace lumivox {

namespace {

// "-0.0" and the like: a rounded value of zero shows without its sign.
QString DropSignOfZero(QString S) {
  if (!S.startsWith(QLatin1Char('-')))
    return S;
  // Any nonzero digit means a real negative value that keeps its sign: "-0.04" stays, "-0.00"
  // becomes "0.00".
  for (QChar C : S)
    if (C.isDigit() && C != QLatin1Char('0'))
      return S;
  return S.mid(1);
}

// Pixel and slider arithmetic: far-out values are cut before they become int.
int Nearest(double X) {
  // The test is negated so that NaN also lands on the low end instead of reaching the int cast.
  if (!(X > -1e9))
    return -1000000000;
  if (X > 1e9)
    return 1000000000;
  // nearbyint uses the current rounding mode, which by default sends halves to even: 2.5 gives 2.
  return static_cast<int>(std::nearbyint(X));
}

}  // namespace

// For example 9 becomes 6 and -5 becomes -1.
void TSpinEditValues::SetPrecision(int Value) { FPrecision = std::clamp(Value, -1, 6); }

// Four significant digits as plain decimals: an exponent would not read
// back, since the reader turns every letter into a separator.
QString TSpinEditValues::FormatGeneral(double X) const {
  // The 'g' format switches to exponent form for large and small values: 123456 gives "1.235e+05".
  QString S = QString::number(X, 'g', 4);
  const qsizetype E = S.indexOf(QLatin1Char('e'));
  if (E < 0)
    return S;
  // The exponent text carries its sign, as in "+05" or "-05", and toInt reads it as 5 or -5.
  const int Exponent = S.mid(E + 1).toInt();
  // Rewrites the value as fixed decimals that keep four significant digits. "1.235e+05" gets
  // max(0, 3-5) = 0 decimals, giving "123500". "1.235e-05" gets 8 decimals, giving "0.00001235".
  S = QString::number(S.toDouble(), 'f', std::max(0, 3 - Exponent));
  // Only fraction digits are trimmed; without this check "123500" would lose its zeros.
  if (S.contains(QLatin1Char('.'))) {
    while (S.endsWith(QLatin1Char('0')))
      S.chop(1);
    if (S.endsWith(QLatin1Char('.')))
      S.chop(1);
  }
  return S;
}

QString TSpinEditValues::FormatValue(double X) const {
  // QString::number always writes '.', so the locale separator is put in afterwards.
  QString S = FPrecision < 0 ? FormatGeneral(X) : QString::number(X, 'f', FPrecision);
  S = DropSignOfZero(S);
  S.replace(QLatin1Char('.'), DecimalSeparator);
  if (!ValueUnit.isEmpty())
    S += QLatin1Char(' ') + ValueUnit;
  return S;
}

QString TSpinEditValues::StripUnit(const QString& Text) const {
  if (ValueUnit.isEmpty())
    return Text;
  const qsizetype UnitAt = Text.indexOf(ValueUnit);
  // The unit counts only from index 2 on, so at least two characters must come before it: "5 px"
  // gives "5". "5px" falls through to the blank search and is returned whole.
  if (UnitAt >= 2)
    return Text.left(UnitAt).trimmed();
  // Otherwise the text up to the first blank is taken, so "12 p" gives "12". A blank at index 0
  // leaves the whole text.
  const qsizetype BlankAt = Text.indexOf(QLatin1Char(' '));
  if (BlankAt >= 1)
    return Text.left(BlankAt);
  return Text;
}

std::optional<double> TSpinEditValues::TextToValue(const QString& Text) const {
  const QString Stripped = StripUnit(Text);
  // An empty field or a lone minus reads as 0, not as no number.
  if (Stripped.isEmpty() || Stripped == QLatin1String("-"))
    return 0.0;
  QString S;
  S.reserve(Stripped.size());
  for (QChar C : Stripped) {
    if (C.isSpace())
      continue;
    // Every other character becomes the separator, whether a letter, a comma or the separator
    // itself. With '.' as separator, "1,5" reads as 1.5.
    const bool Kept = (C >= QLatin1Char('0') && C <= QLatin1Char('9')) || C == QLatin1Char('-');
    S += Kept ? C : DecimalSeparator;
  }
  // Reached only when the stripped text was all blanks.
  if (S.isEmpty())
    return std::nullopt;
  // ".5" becomes "0.5" and "5." becomes "5.0".
  if (S.startsWith(DecimalSeparator))
    S.prepend(QLatin1Char('0'));
  if (S.endsWith(DecimalSeparator))
    S.append(QLatin1Char('0'));
  // Only digits, minus signs and separators are left, so the C conversion
  // sees nothing but its own syntax.
  S.replace(DecimalSeparator, QLatin1Char('.'));
  bool Ok = false;
  const double X = S.toDouble(&Ok);
  // Text with several separators or an inner minus, such as "1.2.3", fails here. Infinite results
  // are refused as well.
  if (!Ok || !std::isfinite(X))
    return std::nullopt;
  return X;
}

double TSpinEditValues::ClampValue(double X) const {
  // Equal limits mean no limits; the default 0 .. 100 does clamp.
  if (MinValue == MaxValue)
    return X;
  if (X < MinValue)
    return MinValue;
  if (X > MaxValue)
    return MaxValue;
  return X;
}

double TSpinEditValues::StepValue(double Value, bool Down) const {
  // Without limits there is no end to stop at.
  if (MinValue == MaxValue)
    return Down ? Value - Increment : Value + Increment;
  if (Down)
    return Value > MinValue + Increment ? Value - Increment : MinValue;
  return Value < MaxValue - Increment ? Value + Increment : MaxValue;
}

double TSpinEditValues::GaugeLow() const { return HasGaugeRange() ? GaugeMinValue : MinValue; }
double TSpinEditValues::GaugeHigh() const { return HasGaugeRange() ? GaugeMaxValue : MaxValue; }

TGaugeBar TSpinEditValues::GaugeBar(double V, int InnerWidth) const {
  const double Lo = GaugeLow();
  const double Hi = GaugeHigh();
  // An empty or inverted range gets a span of 100, so the division never divides by zero.
  const double D = Hi - Lo > 0 ? Hi - Lo : 100;
  const double C = GaugeAroundCenter;
  // The bar's end pixel: Lo 0, Hi 100, width 200 and V 50 give 50*200/100+1 = 101. It is capped at
  // InnerWidth, but a value below Lo can go negative.
  const int E = std::min(InnerWidth, Nearest((V - Lo) * InnerWidth / D + 1));
  TGaugeBar Bar;
  // Without a centre strictly inside the range, the bar grows from the left edge. It is not drawn
  // when its end is at 0 or less.
  if (!(C > Lo && C < Hi)) {
    Bar.Left = 0;
    Bar.Right = E;
    Bar.Drawn = E > 0;
    return Bar;
  }
  const int CenterX = std::min(InnerWidth, Nearest((C - Lo) * InnerWidth / D + 1));
  // With a centre, the bar runs between the centre and the value in either direction. For Lo -10,
  // Hi 10, C 0 and width 200, CenterX is 101; V -5 gives E 51, so the bar spans 51 .. 101.
  Bar.Left = std::min(CenterX, E);
  Bar.Right = std::max(CenterX, E);
  Bar.Drawn = V != C;
  Bar.HasCenter = true;
  Bar.CenterX = CenterX;
  return Bar;
}

int TSpinEditValues::GaugeColorFraction(double V) const {
  const double Lo = GaugeLow();
  const double Hi = GaugeHigh();
  const double D = Hi - Lo > 0 ? Hi - Lo : 100;
  const double C = GaugeAroundCenter;
  // The value is held inside the gauge range, so the fraction stays within 0 .. 257.
  V = std::max(V, Lo);
  V = std::min(V, Hi);
  if (C > Lo && C < Hi) {
    // Around a centre, the fraction measures the distance from the centre toward the nearer end.
    // For Lo 0, Hi 100, C 50 and V 75 it is 25*256/50+1 = 129.
    if (V > C)
      return Nearest((V - C) * 256 / (Hi - C) + 1);
    return Nearest((C - V) * 256 / (C - Lo) + 1);
  }
  return Nearest((V - Lo) * 256 / D + 1);
}

uint32_t TSpinEditValues::MixGaugeColor(uint32_t Begin, uint32_t End, int Fraction) {
  // A fraction of 257 can carry a channel one step past End; the per-channel clamp keeps it within
  // 0 .. 255.
  Fraction = std::clamp(Fraction, 0, 257);
  uint32_t Result = 0;
  // Shifts 0, 8 and 16 take the blue, green and red bytes; bits above 23 are dropped.
  for (int Shift = 0; Shift <= 16; Shift += 8) {
    const int B = static_cast<int>((Begin >> Shift) & 0xFF);
    const int E = static_cast<int>((End >> Shift) & 0xFF);
    // Integer division truncates toward zero: B 0, E 255 and Fraction 129 give 128.
    const int Mixed = std::clamp(B + Fraction * (E - B) / 256, 0, 255);
    Result |= static_cast<uint32_t>(Mixed) << Shift;
  }
  return Result;
}

std::optional<double> TSpinEditValues::GaugeValueAt(int X, int StripWidth) const {
  const double Lo = GaugeLow();
  const double Span = GaugeHigh() - Lo;
  if (Span <= 0 || StripWidth <= 2)
    return std::nullopt;
  // X is not held to the strip, so a point outside it gives a value outside the range. For Lo 0,
  // span 100 and width 102, X 51 gives 50.
  return RoundToGaugeStep(Lo + Span * X / (StripWidth - 2));
}

double TSpinEditValues::RoundToGaugeStep(double X) const {
  if (IncrementGauge <= 0)
    return X;
  // Rounds to a multiple of IncrementGauge counted from zero, not from Lo: with step 5, 12.6 gives
  // 15.
  return IncrementGauge * std::nearbyint(X / IncrementGauge);
}

int TSpinEditValues::SliderPosition(double V) const {
  double Range = GaugeHigh() - GaugeLow();
  if (Range <= 0)
    Range = 100;
  // The value as parts per thousand of the gauge range: 25 on 0 .. 100 gives 250.
  return std::clamp(Nearest((V - GaugeLow()) * 1000 / Range), 0, 1000);
}

std::optional<double> TSpinEditValues::SliderValue(int A, int B) const {
  if (B <= 0)
    return std::nullopt;
  // A thumb beyond the track is pinned to its ends. A 50 and B 200 on 0 .. 100 give 25 before
  // rounding.
  A = std::clamp(A, 0, B);
  const double Lo = GaugeLow();
  return RoundToGaugeStep(Lo + (GaugeHigh() - Lo) * A / B);
}

}  // namespace lumivox
