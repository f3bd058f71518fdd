// signal_view spectrum: the figures against scipy.signal.welch's, recorded (signal_view_welch_test.py
// compares with scipy itself where it is found), and what the spectra of the three programs'
// signals show: the triangle's odd harmonics, the telegraph's corner, the table motion's pulse.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_harness.hpp"

namespace {

using program_harness::run_program;

struct Table {
  std::vector<double> frequency;
  std::vector<double> density;
};

Table parse_table(const std::string& csv) {
  Table table;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    const std::size_t comma = line.find(',');
    table.frequency.push_back(std::stod(line.substr(0, comma)));
    table.density.push_back(std::stod(line.substr(comma + 1)));
  }
  return table;
}

std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// The spectrum signal_view writes as csv of the file, under the options.
Table spectrum_of(const std::string& file, const std::vector<std::string>& options = {}) {
  std::vector<std::string> arguments = {"spectrum", "s.dat", "-o", "s.csv"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = run_program(SIGNAL_VIEW_PATH, arguments, "", {.files = {{"s.dat", file}}});
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  return run.files.contains("s.csv") ? parse_table(run.files.at("s.csv")) : Table{};
}

TEST(SpectrumFigures, AgreeWithScipysWelch) {
  const std::string fixture = file_text("data/signal_view/welch_fixture.dat");
  ASSERT_FALSE(fixture.empty());
  const std::pair<std::string, std::vector<std::string>> settings[] = {
      {"welch_default.csv", {}},
      {"welch_hann_64.csv", {"--segment", "64"}},
      {"welch_rectangular_63.csv", {"--segment", "63", "--window", "rectangular"}},
  };
  for (const auto& [reference_name, options] : settings) {
    const Table reference = parse_table(file_text("data/signal_view/" + reference_name));
    const Table table = spectrum_of(fixture, options);
    ASSERT_EQ(table.frequency.size(), reference.frequency.size()) << reference_name;
    double peak = 0;
    for (const double density : reference.density) peak = std::max(peak, density);
    for (std::size_t k = 0; k < table.frequency.size(); ++k) {
      EXPECT_NEAR(table.frequency[k], reference.frequency[k], 1e-6 * reference.frequency[k]) << reference_name << k;
      if (reference.density[k] > 1e-12 * peak) {
        EXPECT_NEAR(table.density[k], reference.density[k], 1e-6 * reference.density[k]) << reference_name << k;
      }
    }
  }
}

// A signal file made by one of the programs from its dialog's replies.
std::string program_file(const char* program, const std::string& replies, const std::string& name) {
  const auto run = run_program(program, {}, replies);
  EXPECT_EQ(run.exit_status, 0) << run.standard_error;
  return run.files.contains(name) ? run.files.at(name) : "";
}

// The mean density in dB over the bins from low to high Hz.
double band_db(const Table& table, double low, double high) {
  double sum = 0;
  int bins = 0;
  for (std::size_t k = 0; k < table.frequency.size(); ++k) {
    if (table.frequency[k] < low || table.frequency[k] > high) continue;
    sum += table.density[k];
    ++bins;
  }
  EXPECT_GT(bins, 0) << low << " to " << high << " Hz";
  return 10 * std::log10(sum / bins);
}

double bin_db(const Table& table, std::size_t k) { return 10 * std::log10(table.density.at(k)); }

// A period of 256 samples is 4 bins of a 1024-sample segment: harmonic n falls on bin 4n, where
// the power of 1/n^2 in amplitude is 1/n^4: -19.08 dB at 3 f0, -27.96 dB at 5 f0.
TEST(SpectrumShapes, TheTrianglesOddHarmonicsFallAsTheFourthPower) {
  const Table table =
      spectrum_of(program_file(TRIANGLE_SIGNAL_PATH, "tri.dat\n4096\n0.01\n2.56\n1\n(5e15.7)\nn\n", "tri.dat"));
  ASSERT_EQ(table.frequency.size(), 513u);
  EXPECT_DOUBLE_EQ(table.frequency[4], 1 / 2.56);
  EXPECT_NEAR(bin_db(table, 12) - bin_db(table, 4), -40 * std::log10(3.0), 0.1);
  EXPECT_NEAR(bin_db(table, 20) - bin_db(table, 4), -40 * std::log10(5.0), 0.1);
  for (const std::size_t even : {8u, 16u, 24u}) EXPECT_LT(bin_db(table, even), bin_db(table, 4) - 60) << even;
}

// A sign that may change every 5 samples of 1 ms (T = 5 ms) has the density T sinc^2(f T):
// flat far below 1 / T, half its power near 0.44 / T (88 Hz), and falling above.
TEST(SpectrumShapes, TheTelegraphIsFlatBelowItsCornerAndFallsAbove) {
  const Table table =
      spectrum_of(program_file(TELEGRAPH_SIGNAL_PATH, "120000\n0.001\n5\n1\ntel.dat\nn\n(5e15.7)\n", "tel.dat"));
  const double low = band_db(table, 2, 20);
  EXPECT_NEAR(band_db(table, 20, 40), low, 1.0);
  EXPECT_NEAR(low, 10 * std::log10(2 * 0.005), 1.0);  // one-sided: twice A^2 T
  EXPECT_LT(band_db(table, 80, 100), low - 2.0);
  EXPECT_LT(band_db(table, 300, 500), low - 10.0);
}

// Half-sine pulses of 0.5 s: a main lobe flat to about 1 Hz, its first zero at 3 Hz (1.5 over the
// pulse's length), and a fall far below it at 10 Hz and more.
TEST(SpectrumShapes, TheTableMotionShowsItsPulsesSpectrum) {
  const Table table =
      spectrum_of(program_file(TABLE_MOTION_SIGNAL_PATH, "tab.dat\n66000\n0.01\n0.5\n1\n(5e15.7)\nn\n", "tab.dat"));
  const double main_lobe = band_db(table, 0.1, 1);
  EXPECT_NEAR(band_db(table, 0.5, 1), band_db(table, 0.1, 0.5), 2.0);
  EXPECT_LT(band_db(table, 2.8, 3.2), band_db(table, 3.5, 4.5) - 5.0);
  EXPECT_LT(band_db(table, 2.8, 3.2), main_lobe - 25.0);
  EXPECT_LT(band_db(table, 10, 20), main_lobe - 40.0);
}

}  // namespace
