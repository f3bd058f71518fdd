/*
 * Turns a parsed request into an Outcome in memory: either the output's bytes, or a refusal's
 * message with its exit status. A command has read_signals load and cut the files, checks the
 * signals against the output asked for, and only then renders them as text, JSON, a table or a
 * picture. The first refusal ends the command, so no partly made text is handed back. The signals
 * live in a vector local to the command, and the spectra point into it. Warnings go straight to
 * standard error and leave the outcome unchanged.
 */
#include "commands.hpp"

#include <cmath>
#include <cstdio>

#include "csv_table.hpp"
#include "info_json.hpp"
#include "info_report.hpp"
#include "number_text.hpp"
#include "output_kind.hpp"
#include "png_picture.hpp"
#include "printable_text.hpp"
#include "signal_source.hpp"
#include "svg_plot.hpp"
#include "svg_spectrum.hpp"

namespace signal_view {
namespace {

using signal_file::ExitStatus;

Outcome refused(std::string message, ExitStatus status = ExitStatus::reply_refused) {
  return {"", std::move(message), status};
}

void warn(const std::string& sentence) { std::fprintf(stderr, "signal_view: %s\n", sentence.c_str()); }

// The files read and cut to the range, each gap warned of; the first refusal stops it.
std::string read_signals(const CommonRequest& request, std::vector<Signal>& signals) {
  // The range is checked on its own before a file is opened, so a bad one is reported without any
  // reading.
  if (std::string refusal = range_refusal(request.range); !refusal.empty()) return refusal;
  for (const std::string& file : request.files) {
    SignalReading reading = read_signal(file);
    if (!reading.failure.empty()) return reading.failure;
    // A warning does not stop the run, and it stays printed even if a later file is refused.
    if (!reading.warning.empty()) warn(reading.warning);
    if (std::string refusal = cut_to_range(reading.signal, request.range); !refusal.empty()) return refusal;
    signals.push_back(std::move(reading.signal));
  }
  return "";
}

// The picture as the output's name asks: SVG as made, or rasterised to PNG.
Outcome picture_outcome(std::string svg, OutputKind kind) {
  if (kind == OutputKind::svg) return {std::move(svg), "", ExitStatus::in_order};
  PngPicture png = png_of_svg(svg);
  // Too large a picture counts as a refused request; any other failure to rasterise counts as an
  // output that could not be made.
  if (!png.failure.empty())
    return refused(png.failure, png.too_large ? ExitStatus::reply_refused : ExitStatus::write_failed);
  return {std::move(png.bytes), "", ExitStatus::in_order};
}

// Why a signal has no spectrum: too few samples, no interval above 0, a gap or a sample that
// is not finite; "" when it has one.
std::string spectrum_refusal(const Signal& signal) {
  if (signal.samples.size() < 2) {
    return printable(signal.name) + ": " + std::to_string(signal.samples.size()) +
           (signal.samples.size() == 1 ? " sample is" : " samples are") + " too few for a spectrum, which needs 2.";
  }
  const double interval = signal.interval.value();
  // The finiteness test is needed beside the comparison: NaN <= 0.0 is false, so a NaN interval
  // would otherwise pass.
  if (!std::isfinite(interval) || interval <= 0.0) {
    return printable(signal.name) + ": the sampling interval " + signal.interval.time_text(1) +
           " s gives no frequencies: a spectrum needs an interval above 0.";
  }
  for (std::size_t i = 0; i < signal.samples.size(); ++i) {
    if (std::isfinite(signal.samples[i])) continue;
    const std::int64_t number = signal.number(i);
    // Gaps and NaN values are both NaN in memory. The signal records the number of its first gap
    // only, so a NaN elsewhere is called a gap only when only_gaps_are_nan is set; otherwise it is
    // reported as NaN.
    const bool gap = std::isnan(signal.samples[i]) && (number == signal.first_gap || signal.only_gaps_are_nan);
    const std::string what = gap                             ? "is a gap (a field of asterisks)"
                             : std::isnan(signal.samples[i]) ? "is NaN"
                                                             : "is infinite";
    return printable(signal.name) + ": sample " + std::to_string(number) + " " + what +
           ", and a spectrum needs every sample: --from and --to can leave it out.";
  }
  return "";
}

// frequency and density for one spectrum; frequency and a column per file for several of the
// same frequencies.
Outcome spectrum_table(const std::vector<SpectrumOfSignal>& spectra) {
  // Comparing each spectrum with the first is enough, as equality carries over to the rest. The
  // frequencies must be exactly equal, since one column of them serves every file.
  for (std::size_t i = 1; i < spectra.size(); ++i) {
    if (spectra[i].spectrum.frequency != spectra[0].spectrum.frequency) {
      return refused("the spectra of " + printable(spectra[0].signal->name) + " and " +
                     printable(spectra[i].signal->name) +
                     " cannot share a table: their frequencies differ, as their segment lengths or intervals do.");
    }
  }
  std::string table = "frequency";
  if (spectra.size() == 1) {
    table += ",density";
  } else {
    for (const SpectrumOfSignal& item : spectra) table += "," + csv_field(item.signal->name);
  }
  table += "\n";
  // Needs at least one spectrum. The row count comes from the first, and the loop below reads
  // every density at the same index.
  const std::vector<double>& frequency = spectra[0].spectrum.frequency;
  for (std::size_t k = 0; k < frequency.size(); ++k) {
    table += shortest_double_text(frequency[k]);
    for (const SpectrumOfSignal& item : spectra) table += "," + shortest_double_text(item.spectrum.density[k]);
    table += "\n";
  }
  return {table, "", ExitStatus::in_order};
}

}  // namespace

Outcome info_command(const InfoRequest& request) {
  std::vector<Signal> signals;
  if (std::string refusal = read_signals(request.common, signals); !refusal.empty()) return refused(refusal);
  if (request.json) return {info_json(signals), "", ExitStatus::in_order};
  Outcome outcome;
  for (const Signal& signal : signals) {
    // A report ends in a line end, so one more before each later block leaves a blank line between
    // files.
    outcome.text += (outcome.text.empty() ? "" : "\n") + info_report(signal, request.common.range);
  }
  return outcome;
}

Outcome csv_command(const CommonRequest& request) {
  std::vector<Signal> signals;
  if (std::string refusal = read_signals(request, signals); !refusal.empty()) return refused(refusal);
  // Must come before csv_table, which indexes every signal by the first one's sample count.
  if (std::string refusal = table_refusal(signals); !refusal.empty()) return refused(refusal);
  return {csv_table(signals), "", ExitStatus::in_order};
}

Outcome plot_command(const PlotRequest& request) {
  // The output's name is judged before the files are read, so a name that is refused costs no
  // reading.
  const OutputChoice choice = output_kind(request.output);
  if (!choice.failure.empty()) return refused(choice.failure);
  std::vector<Signal> signals;
  if (std::string refusal = read_signals(request.common, signals); !refusal.empty()) return refused(refusal);
  // A table has no use for the picture settings, so they are not examined on this path.
  if (choice.kind == OutputKind::csv) {
    if (std::string refusal = table_refusal(signals); !refusal.empty()) return refused(refusal);
    return {csv_table(signals), "", ExitStatus::in_order};
  }
  PictureSettings settings;
  if (std::string refusal = picture_settings(request.picture, plot_panel_lines(signals, request.overlay), settings);
      !refusal.empty()) {
    return refused(refusal);
  }
  return picture_outcome(plot_picture(signals, settings, request.overlay), choice.kind);
}

Outcome spectrum_command(const SpectrumRequest& request) {
  const OutputChoice choice = output_kind(request.output);
  if (!choice.failure.empty()) return refused(choice.failure);
  // Tested while the number is still signed: a length of -1 would become a huge one in the cast to
  // std::size_t below.
  if (request.segment_length && *request.segment_length < 2) {
    return refused("the segment length " + std::to_string(*request.segment_length) +
                   " is refused: a segment needs at least 2 samples.");
  }
  if (request.window != "hann" && request.window != "rectangular") {
    return refused("the window " + printable(request.window) + " is refused: hann or rectangular was expected.");
  }
  // Only two names get past the check above, so whatever is not hann is rectangular.
  const SpectrumWindow window = request.window == "hann" ? SpectrumWindow::hann : SpectrumWindow::rectangular;
  std::vector<Signal> signals;
  if (std::string refusal = read_signals(request.common, signals); !refusal.empty()) return refused(refusal);
  std::vector<SpectrumOfSignal> spectra;
  for (const Signal& signal : signals) {
    // Has to pass before welch_spectrum runs, which then gets at least 2 samples, all finite, and
    // an interval above 0.
    if (std::string refusal = spectrum_refusal(signal); !refusal.empty()) return refused(refusal);
    WelchSettings settings{.window = window};
    if (request.segment_length) {
      settings.segment_length = static_cast<std::size_t>(*request.segment_length);
      // With 1000 samples and a segment length of 2048 the user is only warned; the length is
      // passed on as asked, not reduced here.
      if (settings.segment_length > signal.samples.size()) {
        warn(printable(signal.name) + ": the segment length " + std::to_string(settings.segment_length) +
             " is more than its " + std::to_string(signal.samples.size()) +
             " samples, so one segment of all of them is used.");
      }
    }
    // Stores a pointer into signals, so that vector must neither grow nor go away until the table
    // or picture has been made.
    spectra.push_back({&signal, welch_spectrum(signal.samples, signal.interval.value(), settings), window});
  }
  if (choice.kind == OutputKind::csv) return spectrum_table(spectra);
  PictureSettings settings;
  const std::vector<std::int32_t> lines(spectra.size(), spectrum_panel_lines);
  if (std::string refusal = picture_settings(request.picture, lines, settings); !refusal.empty()) {
    return refused(refusal);
  }
  return picture_outcome(spectrum_picture(spectra, settings), choice.kind);
}

}  // namespace signal_view
