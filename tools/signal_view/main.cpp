// signal_view: shows signal files as text (info), as a table (csv) or as a picture (plot).

#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "csv_table.hpp"
#include "info_report.hpp"
#include "output_target.hpp"
#include "printable_text.hpp"
#include "signal_file/run_control.hpp"
#include "signal_source.hpp"
#include "svg_plot.hpp"

namespace {

using signal_file::ExitStatus;
using signal_file::SignalFileContents;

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

// Everything is made in memory first, so that a file that cannot be read leaves no output.
struct Outcome {
  std::string text;
  std::string failure;
};

Outcome info(const std::vector<std::string>& files, SignalFileContents& contents) {
  Outcome outcome;
  for (const std::string& file : files) {
    if (outcome.failure = signal_view::read_signal(file, contents); !outcome.failure.empty()) return outcome;
    outcome.text += (outcome.text.empty() ? "" : "\n") + signal_view::info_report(file, contents);
  }
  return outcome;
}

Outcome csv(const std::string& file, SignalFileContents& contents) {
  Outcome outcome;
  if (outcome.failure = signal_view::read_signal(file, contents); outcome.failure.empty()) {
    outcome.text = signal_view::csv_table(contents);
  }
  return outcome;
}

Outcome plot(const std::vector<std::string>& files, SignalFileContents& contents) {
  Outcome outcome;
  signal_view::SvgPlot picture;
  for (const std::string& file : files) {
    if (outcome.failure = signal_view::read_signal(file, contents); !outcome.failure.empty()) return outcome;
    picture.add_panel(file, contents);
  }
  outcome.text = picture.document();
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  // A broken pipe is a failed write (status 2 and one line), not an end by SIGPIPE; so is a
  // standard output beyond the file size limit.
  signal_file::start_run("signal_view");
  ::signal(SIGXFSZ, SIG_IGN);
  CLI::App app("Shows signal files: their figures, their samples as a table, or a picture of them.", "signal_view");
  app.set_version_flag("--version", std::string("signal_view ") + SIGNAL_VIEW_VERSION);
  app.require_subcommand(1);

  std::vector<std::string> info_files;
  CLI::App* info_command = app.add_subcommand("info",
                                              "Title, comments, sample count, sampling interval, duration, "
                                              "minimum, maximum, mean and RMS, a block per file.");
  info_command->add_option("FILE", info_files, "Signal files; - for standard input")->required();

  std::string csv_file;
  std::string csv_output = "-";
  CLI::App* csv_command = app.add_subcommand("csv", "The samples as time,value rows after a header row.");
  csv_command->add_option("FILE", csv_file, "A signal file; - for standard input")->required();
  csv_command->add_option("-o,--output", csv_output, "Where the table goes; - (the default) for standard output");

  std::vector<std::string> plot_files;
  std::string plot_output = "-";
  CLI::App* plot_command = app.add_subcommand("plot", "A picture of the signals as an SVG document, a panel per file.");
  plot_command->add_option("FILE", plot_files, "Signal files; - for standard input")->required();
  plot_command->add_option("-o,--output", plot_output, "Where the picture goes; - (the default) for standard output");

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

  const auto contents = std::make_unique<SignalFileContents>();
  Outcome outcome;
  std::string target = "-";
  std::vector<std::string> inputs;
  if (*info_command) {
    outcome = info(info_files, *contents);
  } else if (*csv_command) {
    outcome = csv(csv_file, *contents);
    target = csv_output;
    inputs = {csv_file};
  } else {
    outcome = plot(plot_files, *contents);
    target = plot_output;
    inputs = plot_files;
  }
  if (!outcome.failure.empty()) return fail(outcome.failure);
  if (const std::string refusal = signal_view::output_overwrites_input(target, inputs); !refusal.empty()) {
    return fail(refusal);
  }
  if (const std::string failure = signal_view::write_output(target, outcome.text); !failure.empty()) {
    return fail(failure, ExitStatus::write_failed);
  }
  return 0;
}
