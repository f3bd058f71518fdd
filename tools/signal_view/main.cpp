// signal_view: shows signal files as text (info), as a table (csv), as a picture (plot) or as
// the picture of their spectra (spectrum).

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "output_target.hpp"
#include "printable_text.hpp"
#include "signal_file/command_line.hpp"
#include "signal_file/run_control.hpp"

namespace {

using namespace signal_view;
using signal_file::ExitStatus;

// One line on standard error, and the status of the programs' table: 1 for a refused argument or
// an input that cannot be read, 2 for an output that cannot be written.
int fail(const std::string& sentence, ExitStatus status = ExitStatus::reply_refused) {
  std::fprintf(stderr, "signal_view: %s\n", sentence.c_str());
  return static_cast<int>(status);
}

// --help and --version: CLI11's text, written as any output is.
int show(const CLI::App& app, const CLI::Error& call) {
  std::ostringstream text;
  const int status = app.exit(call, text, text);
  if (const std::string failure = signal_view::write_standard_output(text.str()); !failure.empty()) {
    return fail(failure, ExitStatus::write_failed);
  }
  return status;
}

void add_common(CLI::App& command, CommonRequest& request, std::string_view files_help) {
  command.add_option("FILE", request.files, std::string(files_help))->required();
  command.add_option("--from", request.range.from,
                     "Where the range begins: a time in seconds, or with --samples a sample number");
  command.add_option("--to", request.range.to, "Where it ends, included");
  command.add_flag("--samples", request.range.in_samples, "--from and --to are sample numbers, from 1");
}

void add_output(CLI::App& command, std::string& output, std::string_view help) {
  command.add_option("-o,--output", output, std::string(help));
}

void add_picture(CLI::App& command, PictureRequest& picture, std::string_view limits_help) {
  command.add_option("--width", picture.width, "The picture's width in pixels (default 960)");
  command.add_option("--height", picture.height, "The picture's height in pixels (default: 240 for each plot area)");
  command.add_option("--ylim", picture.vertical_limits, std::string(limits_help))->expected(2)->allow_extra_args(false);
}

constexpr std::string_view picture_output_help =
    "Where the picture goes: a name ending in .svg, .png or .csv (the figures as a table); - (the default) for SVG "
    "on standard output";

int run(int argc, char** argv) {
  // A broken pipe is a failed write (status 2 and one line), not an end by SIGPIPE; so is a
  // standard output beyond the file size limit.
  signal_file::start_run("signal_view");
  ::signal(SIGXFSZ, SIG_IGN);
  CLI::App app("Shows signal files: their figures, their samples as a table, a picture of them or of their spectra.",
               "signal_view");
  app.set_version_flag("--version", "signal_view " + std::string(signal_file::project_version()));
  app.require_subcommand(1);

  InfoRequest info;
  CLI::App* info_app = app.add_subcommand(
      "info",
      "Title, comments, sample count, sampling interval, duration, minimum, maximum, mean, RMS, standard deviation, "
      "peak-to-peak, crest factor and where the minimum and maximum are, a block per file.");
  add_common(*info_app, info.common, "Signal files; - for standard input");
  info_app->add_flag("--json", info.json, "Every figure as JSON: an array with an object per file");

  CommonRequest csv;
  std::string csv_output = "-";
  CLI::App* csv_app = app.add_subcommand(
      "csv",
      "The samples as rows of time and a value per file, after a header row; the files' intervals and counts "
      "must agree.");
  add_common(*csv_app, csv, "Signal files; - for standard input");
  add_output(*csv_app, csv_output, "Where the table goes; - (the default) for standard output");

  PlotRequest plot;
  CLI::App* plot_app =
      app.add_subcommand("plot", "A picture of the signals, a panel per file, or one panel for all with --overlay.");
  add_common(*plot_app, plot.common, "Signal files; - for standard input");
  add_output(*plot_app, plot.output, picture_output_help);
  add_picture(*plot_app, plot.picture, "The amplitude axis from LOW to HIGH");
  plot_app->add_flag("--overlay", plot.overlay, "All signals in one panel, with a legend");

  SpectrumRequest spectrum;
  CLI::App* spectrum_app = app.add_subcommand(
      "spectrum",
      "The one-sided power spectral density of each signal by Welch's method, in unit^2/Hz: a panel per file with "
      "a logarithmic frequency axis and the density in dB, or a table of frequency,density.");
  add_common(*spectrum_app, spectrum.common, "Signal files; - for standard input");
  add_output(*spectrum_app, spectrum.output, picture_output_help);
  add_picture(*spectrum_app, spectrum.picture, "The density axis from LOW to HIGH dB");
  spectrum_app->add_option("--segment", spectrum.segment_length,
                           "Samples per segment (default 1024, or all of them where they are fewer)");
  spectrum_app->add_option("--window", spectrum.window,
                           "The window of each segment: hann (the default) or rectangular");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return show(app, e);
  } catch (const CLI::CallForAllHelp& e) {
    return show(app, e);
  } catch (const CLI::CallForVersion& e) {
    return show(app, e);
  } catch (const CLI::ParseError& e) {
    return fail(signal_view::printable(e.what()) + "; see signal_view --help.");
  }

  // An output that is one of the inputs is refused before anything is read.
  std::string target = "-";
  std::vector<std::string> inputs;
  if (*csv_app) {
    target = csv_output;
    inputs = csv.files;
  } else if (*plot_app) {
    target = plot.output;
    inputs = plot.common.files;
  } else if (*spectrum_app) {
    target = spectrum.output;
    inputs = spectrum.common.files;
  }
  if (const std::string refusal = signal_view::output_overwrites_input(target, inputs); !refusal.empty()) {
    return fail(refusal);
  }
  const Outcome outcome = *info_app   ? info_command(info)
                          : *csv_app  ? csv_command(csv)
                          : *plot_app ? plot_command(plot)
                                      : spectrum_command(spectrum);
  if (!outcome.failure.empty()) return fail(outcome.failure, outcome.status);
  if (const std::string failure = signal_view::write_output(target, outcome.text); !failure.empty()) {
    return fail(failure, ExitStatus::write_failed);
  }
  return 0;
}

}  // namespace

// What the commands hold is made in memory: running out of it (or a string's length) fails the
// run with one line as any refusal does, rather than ending it by std::terminate.
int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::bad_alloc&) {
    return fail("the memory the command needs could not be had");
  } catch (const std::exception& e) {
    return fail(signal_view::printable(e.what()));
  }
}
