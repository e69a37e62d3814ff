/*
 * Checks TSpinEditValues, the value rules behind a spin edit: text formatting with precision, unit
 * and decimal separator, reading text back as a number, clamping, stepping, and mapping values to
 * gauge bars, colours and slider positions. Most tests build their rules through Rules and run a
 * table of cases, printing the inputs of any case that fails. Several cases check that equal
 * limits mean no range at all, so nothing is clamped.
 */
#include "app/controls/spin_edit_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace lumivox {
namespace {

// Only the limits, unit and separator are set here; every other field keeps the value a default
// TSpinEditValues has.
TSpinEditValues Rules(double Min, double Max, const char* Unit = "", QChar Separator = QLatin1Char('.')) {
  TSpinEditValues R;
  R.MinValue = Min;
  R.MaxValue = Max;
  R.ValueUnit = QString::fromUtf8(Unit);
  R.DecimalSeparator = Separator;
  return R;
}

struct FormatCase {
  int Precision;
  const char* Unit;
  char Separator;
  double X;
  const char* Text;
};

TEST(SpinEditValuesTest, FormatsWithDecimalsUnitAndSeparator) {
  // Precision -1 means a general format: 1/3 keeps four significant digits as "0.3333", and 12346
  // becomes "12350" rather than an exponent. A small negative number rounded to "0.00" loses its
  // minus sign, and the unit follows one blank.
  const FormatCase Cases[] = {
      {1, "px", '.', 12.345, "12.3 px"},
      {-1, "", '.', 1.0 / 3, "0.3333"},
      {-1, "", '.', 2.5, "2.5"},
      // General format without an exponent, so that the text reads back.
      {-1, "", '.', 12346, "12350"},
      {-1, "", '.', 0.00001234, "0.00001234"},
      {0, "%", '.', 100, "100 %"},
      {3, "", '.', -1.5, "-1.500"},
      {2, "", '.', -0.001, "0.00"},
      {1, "", ',', 1.5, "1,5"},
      {6, "", '.', 0.1234567, "0.123457"},
  };
  for (const FormatCase& C : Cases) {
    TSpinEditValues R = Rules(0, 100, C.Unit, QLatin1Char(C.Separator));
    R.SetPrecision(C.Precision);
    EXPECT_EQ(R.FormatValue(C.X), QString::fromUtf8(C.Text)) << C.X << " precision " << C.Precision;
  }
}

TEST(SpinEditValuesTest, GeneralFormatReadsBack) {
  // Equal limits of 0 and 0 leave every value unclamped; the 0.1 percent tolerance allows for the
  // four digits the general format keeps.
  TSpinEditValues R = Rules(0, 0);
  R.SetPrecision(-1);
  for (double X : {12345.0, 1e9, -98765.4, 0.00001234, 1.0 / 3}) {
    const std::optional<double> Back = R.TextToValue(R.FormatValue(X));
    ASSERT_TRUE(Back.has_value()) << X;
    EXPECT_NEAR(*Back, X, std::abs(X) * 1e-3) << X;
  }
}

TEST(SpinEditValuesTest, PrecisionIsKeptWithinMinusOneToSix) {
  // Each pair is the precision asked for and the one kept: -5 is raised to -1 and 9 is lowered to
  // 6.
  const int Cases[][2] = {{-5, -1}, {-1, -1}, {0, 0}, {6, 6}, {9, 6}};
  for (const auto& C : Cases) {
    TSpinEditValues R;
    R.SetPrecision(C[0]);
    EXPECT_EQ(R.Precision(), C[1]) << C[0];
  }
}

struct StripCase {
  const char* Unit;
  const char* Text;
  const char* Stripped;
};

TEST(SpinEditValuesTest, StripsTheUnit) {
  // As the cases show, text is cut at a blank that is not its first character, whatever follows
  // the blank, and "12px" loses a unit found at its third character while "7px" is kept whole.
  const StripCase Cases[] = {
      {"", "12.3 px", "12.3 px"},  // no unit: unchanged
      {"px", "12.3 px", "12.3"},
      {"px", "7 px", "7"},
      {"px", "12px", "12"},      // unit at the third character
      {"px", "7px", "7px"},      // unit at the second character, no blank
      {"px", "px 5", "px"},      // unit at the first: text before the blank
      {"px", "5 cm", "5"},       // another unit
      {"px", " 5", " 5"},        // blank at the first character
      {"px", "42", "42"},
      {"%", "50 %", "50"},
  };
  for (const StripCase& C : Cases) {
    const TSpinEditValues R = Rules(0, 100, C.Unit);
    EXPECT_EQ(R.StripUnit(QString::fromUtf8(C.Text)), QString::fromUtf8(C.Stripped)) << C.Text;
  }
}

struct ParseCase {
  const char* Unit;
  char Separator;
  const char* Text;
  std::optional<double> Value;
};

TEST(SpinEditValuesTest, ReadsTextAsNumber) {
  // Fails is an empty optional. A lone minus sign and empty text both read as 0, blanks inside a
  // number are dropped, and either '.' or ',' is taken as the separator whatever the setting; two
  // separators, a minus sign not in front, only blanks, or a unit with no blank all fail.
  const std::optional<double> Fails;
  const ParseCase Cases[] = {
      {"px", '.', "7 px", 7},
      {"px", '.', "12.3 px", 12.3},
      {"", '.', "-", 0},
      {"", '.', "", 0},
      {"", '.', ".5", 0.5},
      {"", '.', "5.", 5},
      {"", '.', "1 000", 1000},
      {"", '.', "1,5", 1.5},
      {"", ',', "1.5", 1.5},
      {"", ',', "1,5", 1.5},
      {"", '.', "-2.5", -2.5},
      {"", '.', "-.5", -0.5},
      {"", '.', "1e5", 1.5},  // every other character becomes the separator
      {"", '.', "abc", Fails},
      {"", '.', "1.2.3", Fails},
      {"", '.', "5-", Fails},
      {"", '.', "--5", Fails},
      {"", '.', "   ", Fails},
      {"", '.', "7px", Fails},
  };
  for (const ParseCase& C : Cases) {
    const TSpinEditValues R = Rules(0, 100, C.Unit, QLatin1Char(C.Separator));
    EXPECT_EQ(R.TextToValue(QString::fromUtf8(C.Text)), C.Value) << C.Text;
  }
}

TEST(SpinEditValuesTest, NumberTooLargeForADoubleFails) {
  const TSpinEditValues R = Rules(0, 100);
  // A 1 followed by 400 zeros is far beyond the largest double, about 1.8e308, so reading it gives
  // no value.
  EXPECT_FALSE(R.TextToValue(QStringLiteral("1") + QString(400, QLatin1Char('0'))).has_value());
}

TEST(SpinEditValuesTest, ClampsToTheRangeUnlessMinEqualsMax) {
  // Each row is min, max, x and result. Equal limits such as 0..0 or 5..5 leave x as it is, and a
  // range of -20..-10 lifts 0 to -10.
  const double Cases[][4] = {
      // min, max, x, result
      {0, 10, -1, 0}, {0, 10, 11, 10}, {0, 10, 5, 5}, {0, 10, 0, 0}, {0, 10, 10, 10},
      {0, 0, -1e6, -1e6}, {5, 5, 7, 7}, {-20, -10, 0, -10},
  };
  for (const auto& C : Cases)
    EXPECT_DOUBLE_EQ(Rules(C[0], C[1]).ClampValue(C[2]), C[3]) << C[0] << ".." << C[1] << " " << C[2];
}

struct StepCase {
  double Min, Max, Increment, Value;
  bool Down;
  double Result;
};

TEST(SpinEditValuesTest, StepsAndStopsAtTheEnds) {
  // Up from 9 by 3 would reach 12, so it stops at the top of 10; with no limits the value steps
  // past 0 in either direction.
  const StepCase Cases[] = {
      {0, 10, 3, 9, false, 10},   // past the top: the top
      {0, 10, 3, 2, true, 0},     // past the bottom: the bottom
      {0, 10, 3, 5, false, 8},
      {0, 10, 3, 5, true, 2},
      {0, 10, 3, 7, false, 10},   // exactly an increment below: the top
      {0, 10, 3, 10, false, 10},
      {0, 10, 3, 0, true, 0},
      {0, 1000, 0.1, 0.5, false, 0.6},
      // Without limits the value steps freely instead of jumping to 0.
      {0, 0, 1, 5, false, 6},
      {0, 0, 1, -5, true, -6},
  };
  for (const StepCase& C : Cases) {
    TSpinEditValues R = Rules(C.Min, C.Max);
    R.Increment = C.Increment;
    EXPECT_DOUBLE_EQ(R.StepValue(C.Value, C.Down), C.Result)
        << C.Min << ".." << C.Max << " by " << C.Increment << " from " << C.Value << (C.Down ? " down" : " up");
  }
}

struct GaugeCase {
  double Min, Max, GaugeMin, GaugeMax, Center, Value;
  int Left, Right;
  bool Drawn, HasCenter;
  int CenterX;
};

TEST(SpinEditValuesTest, GaugeBarRunsFromTheStartOrTheCentre) {
  // On a bar 100 wide over 0..100, each value sits one pixel to the right, so a centre of 50 puts
  // the line at 51 and 25 runs from 26 to 51. A value of 200 stops at 100, -10 is not drawn, and a
  // centre at the low end of the range has no centre line.
  const GaugeCase Cases[] = {
      // A centre of 50: the bar runs from the value to the centre line.
      {0, 100, 0, 0, 50, 25, 26, 51, true, true, 51},
      {0, 100, 0, 0, 50, 75, 51, 76, true, true, 51},
      {0, 100, 0, 0, 50, 50, 51, 51, false, true, 51},
      {0, 100, 0, 0, 0, 25, 0, 26, true, false, 0},
      {0, 100, 0, 0, 0, 200, 0, 100, true, false, 0},
      {0, 100, 0, 0, 0, -10, 0, -9, false, false, 0},
      // The gauge's own range wins over the limits.
      {0, 10, -100, 100, 0, 0, 51, 51, false, true, 51},
      {0, 10, -100, 100, -100, 0, 0, 51, true, false, 0},
      // No range at all: 100 wide.
      {0, 0, 0, 0, 0, 50, 0, 51, true, false, 0},
  };
  for (const GaugeCase& C : Cases) {
    TSpinEditValues R = Rules(C.Min, C.Max);
    R.GaugeMinValue = C.GaugeMin;
    R.GaugeMaxValue = C.GaugeMax;
    R.GaugeAroundCenter = C.Center;
    const TGaugeBar Bar = R.GaugeBar(C.Value, 100);
    EXPECT_EQ(Bar.Drawn, C.Drawn) << C.Value;
    EXPECT_EQ(Bar.Left, C.Left) << C.Value;
    EXPECT_EQ(Bar.Right, C.Right) << C.Value;
    EXPECT_EQ(Bar.HasCenter, C.HasCenter) << C.Value;
    EXPECT_EQ(Bar.CenterX, C.CenterX) << C.Value;
  }
}

TEST(SpinEditValuesTest, GaugeColourFractionGrowsAwayFromLowEndOrCentre) {
  // Fractions run from 1 to 257. With no centre, 50 of 0..100 gives 129 and values outside the
  // range stop at 1 or 257. With a centre of 50, the distance from it counts, so 25 and 75 both
  // give 129.
  const double Cases[][4] = {
      // centre, value, fraction (range 0 .. 100)
      {0, 0, 1}, {0, 100, 257}, {0, 50, 129}, {0, 500, 257}, {0, -5, 1},
      {50, 75, 129}, {50, 25, 129}, {50, 50, 1}, {50, 100, 257}, {50, 0, 257},
  };
  for (const auto& C : Cases) {
    TSpinEditValues R = Rules(0, 100);
    R.GaugeAroundCenter = C[0];
    EXPECT_EQ(R.GaugeColorFraction(C[1]), static_cast<int>(C[2])) << "centre " << C[0] << " value " << C[1];
  }
}

TEST(SpinEditValuesTest, GaugeColourMixesTowardTheEndTruncatingTowardZero) {
  // Each channel moves by its difference times the fraction over 256: 255 times 129 over 256 is
  // 128.5, giving 0x80. A fraction of 257 reaches the end colour, and truncating toward zero keeps
  // the begin colour when the fraction is 1.
  const uint32_t Cases[][4] = {
      // begin, end, fraction, colour
      {0x000000, 0xFF0000, 129, 0x800000},
      {0x000000, 0xFF0000, 257, 0xFF0000},
      {0xFF0000, 0x000000, 257, 0x000000},
      {0x0A0A0A, 0x000000, 129, 0x050505},  // -5.04 goes to -5, not -6
      {0x3399FF, 0xFF0000, 1, 0x3399FF},  // floor division would give 3398FE
  };
  for (const auto& C : Cases)
    EXPECT_EQ(TSpinEditValues::MixGaugeColor(C[0], C[1], static_cast<int>(C[2])), C[3]) << std::hex << C[0];
}

TEST(SpinEditValuesTest, GaugePointerSetsTheValue) {
  // The cases fit a value of min plus the pointer position over the width less two, times the
  // range: 50 of 102 gives 50, and 63 gives 63, rounded to 65 by the gauge step. A width of 2 or
  // equal limits give no value.
  TSpinEditValues R = Rules(0, 100);
  EXPECT_DOUBLE_EQ(*R.GaugeValueAt(50, 102), 50);
  EXPECT_DOUBLE_EQ(*R.GaugeValueAt(0, 102), 0);
  R.IncrementGauge = 5;
  EXPECT_DOUBLE_EQ(*R.GaugeValueAt(52, 102), 50);
  EXPECT_DOUBLE_EQ(*R.GaugeValueAt(63, 102), 65);
  R.GaugeMinValue = -100;
  R.GaugeMaxValue = 100;
  R.IncrementGauge = 0;
  EXPECT_DOUBLE_EQ(*R.GaugeValueAt(100, 202), 0);
  EXPECT_FALSE(Rules(0, 0).GaugeValueAt(10, 102).has_value());
  EXPECT_FALSE(Rules(0, 100).GaugeValueAt(1, 2).has_value());
}

// 12.5 over 5 is 2.5, which rounds to the even 2, giving 10; 17.5 over 5 is 3.5, which rounds to
// 4, giving 20.
TEST(SpinEditValuesTest, GaugeStepRoundsHalvesToEven) {
  TSpinEditValues R;
  R.IncrementGauge = 5;
  EXPECT_DOUBLE_EQ(R.RoundToGaugeStep(12.5), 10);
  EXPECT_DOUBLE_EQ(R.RoundToGaugeStep(17.5), 20);
  R.IncrementGauge = 0;
  EXPECT_DOUBLE_EQ(R.RoundToGaugeStep(12.5), 12.5);
}

TEST(SpinEditValuesTest, SliderPositionAndValue) {
  // The slider runs from 0 to 1000 over the range, so 2.5 of 0..10 sits at 250 and values outside
  // the range stop at the ends. SliderValue maps a position over its maximum onto the range, gives
  // no value for a maximum of 0, and turns 33 of 100 (3.3) into 3.5 on a 0.5 step.
  TSpinEditValues R = Rules(0, 10);
  EXPECT_EQ(R.SliderPosition(2.5), 250);
  EXPECT_EQ(R.SliderPosition(20), 1000);
  EXPECT_EQ(R.SliderPosition(-3), 0);
  EXPECT_DOUBLE_EQ(*R.SliderValue(50, 100), 5);
  EXPECT_DOUBLE_EQ(*R.SliderValue(-5, 100), 0);
  EXPECT_DOUBLE_EQ(*R.SliderValue(150, 100), 10);
  EXPECT_FALSE(R.SliderValue(5, 0).has_value());
  R.IncrementGauge = 0.5;
  EXPECT_DOUBLE_EQ(*R.SliderValue(33, 100), 3.5);

  TSpinEditValues Gauge = Rules(0, 10);
  Gauge.GaugeMinValue = -50;
  Gauge.GaugeMaxValue = 50;
  // The gauge's own range of -50..50 places 0 at the middle, 500, and 25 of 100 gives -25.
  EXPECT_EQ(Gauge.SliderPosition(0), 500);
  EXPECT_DOUBLE_EQ(*Gauge.SliderValue(25, 100), -25);
  EXPECT_EQ(Rules(0, 0).SliderPosition(10), 100);  // no range: 100 wide
}

}  // namespace
}  // namespace lumivox
