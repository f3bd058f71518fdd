// Signal, read and write: signal files as values, their samples as numpy arrays.

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "bindings.hpp"
#include "numpy_arrays.hpp"
#include "python_numbers.hpp"
#include "python_text.hpp"
#include "raise_error.hpp"
#include "signal_file/signal_io.hpp"
#include "signal_file/write_signal_file.hpp"

namespace signal_file::python {

namespace py = pybind11;

namespace {

// The samples of a Signal as an array over its own storage, which the array keeps alive.
py::array_t<float> samples_of(const py::object& self) {
  // Takes the Python object, not the Signal, because the array needs that object as its base.
  const auto& signal = self.cast<const Signal&>();
  // With a base given, pybind11 copies nothing and holds a reference to self. The array points
  // into the vector, so the samples must not be resized or replaced while such an array may live;
  // the properties bound below are read-only for that reason too.
  return py::array_t<float>(static_cast<py::ssize_t>(signal.samples.size()), signal.samples.data(), self);
}

py::array_t<double> times_of(const Signal& signal) {
  std::vector<double> times(signal.samples.size());
  // Each time is a product in double, not a running sum, so rounding does not build up along the
  // signal. The interval keeps its float32 value: 0.01 is stored as about 0.00999999978, so sample
  // index 100 falls at about 0.999999978, not at 1.
  for (std::size_t i = 0; i < times.size(); ++i) times[i] = static_cast<double>(i) * signal.sampling_interval;
  return array_of(std::move(times));
}

// Builds a new list on each access, so a caller who changes it leaves the signal as it was.
py::list comments_of(const Signal& signal) {
  py::list comments;
  for (const std::string& comment : signal.comments) comments.append(decoded(comment));
  return comments;
}

std::string repr_of(const Signal& signal) {
  // repr escapes the lone surrogates that decoded may leave in a title, so the text can be
  // converted to UTF-8 here; the bare title could fail to.
  return "<signal_file.Signal " + std::string(py::repr(decoded(signal.title))) + ": " +
         std::to_string(signal.samples.size()) + " samples every " + str_of(py::float_(signal.sampling_interval)) +
         " s under " + signal.format + ">";
}

Signal read(const py::object& path) {
  const std::string file = path_bytes(path);
  // The interpreter lock is released for the file work alone. The path is turned into bytes
  // before, and the lambda's end takes the lock back before value_or_raise, which may create
  // Python objects.
  Result<Signal> result = [&] {
    const py::gil_scoped_release unlocked;
    return read_signal(file);
  }();
  return value_or_raise(std::move(result));
}

// Gathers every argument into a Signal of its own while the lock is held, then writes without it.
// A bad argument therefore raises before write_signal is called.
void write(const py::object& path, const py::object& samples, double sampling_interval, const py::str& format,
           const py::str& title, const py::object& comments) {
  Signal signal;
  const Float32Array values = float32_values(samples, "samples");
  // The samples are copied, so another Python thread that changes the caller's array during the
  // unlocked write does not affect the file.
  signal.samples.assign(values.data(), values.data() + values.size());
  // The interval arrives as a double: 1e39 is refused here with an OverflowError, while 0.1 is
  // rounded to the nearest float32.
  signal.sampling_interval = float32_of(sampling_interval, "the sampling interval");
  signal.format = encoded(format);
  signal.title = encoded(title);
  // A str is itself iterable, so without this test "abc" would become three comment lines: a, b
  // and c.
  if (PyUnicode_Check(comments.ptr())) throw py::type_error("comments must be a sequence of str, not one str");
  // Any iterable will do, a generator included; an item that is not a str is a TypeError from
  // encoded.
  for (const py::handle comment : py::iter(comments)) signal.comments.push_back(encoded(comment));
  const std::string file = path_bytes(path);
  const Result<void> result = [&] {
    const py::gil_scoped_release unlocked;
    // Runs without the lock, so it may touch just the C++ copies, file and signal, and no Python
    // object.
    return write_signal(file, signal);
  }();
  value_or_raise(result);
}

}  // namespace

void bind_signals(py::module_& module) {
  // No constructor is bound, so calling Signal() from Python is a TypeError.
  py::class_<Signal> signal_class(module, "Signal",
                                  "A signal file's parts: the title, the comment lines, the data format, the sampling "
                                  "interval and the samples. Made by read().");
  signal_class.attr("__module__") = "signal_file";  // as the package shows it
  signal_class
      .def_property_readonly("samples", &samples_of,
                             "The samples, a float32 array over the signal's own storage: no copy.")
      .def_property_readonly(
          "sampling_interval", [](const Signal& signal) { return static_cast<double>(signal.sampling_interval); },
          "The sampling interval in seconds, a 32-bit float.")
      .def_property_readonly(
          "title", [](const Signal& signal) { return decoded(signal.title); },
          "The title line, without its trailing blanks.")
      .def_property_readonly("comments", &comments_of,
                             "The comment lines between the title and the header, without their trailing blanks.")
      .def_property_readonly(
          "format", [](const Signal& signal) { return decoded(signal.format); },
          "The Fortran format of the samples, as the header records it, without its trailing blanks.")
      .def("times", &times_of,
           "The time of each sample in seconds, a float64 array: sample i (from 1) at (i - 1) times the sampling "
           "interval.")
      .def("__repr__", &repr_of);

  // Signal is registered above first, so that the signature pybind11 generates for read shows the
  // Python class and not the C++ type name.
  module.def("read", &read, py::arg("path"),
             "Reads the signal file at path (a str, bytes or os.PathLike): its title,\n"
             "comment lines, format, sampling interval and samples, read under the\n"
             "recorded format as a Fortran program reads them.\n\n"
             "Raises SignalFileError when the file is not a signal file, OSError when it\n"
             "cannot be read.");
  // The defaults are converted once, here, and shared by all calls; the empty tuple for comments
  // cannot be changed by one of them.
  module.def("write", &write, py::arg("path"), py::arg("samples"), py::arg("sampling_interval"),
             py::arg("format") = std::string(default_data_format), py::arg("title") = "",
             py::arg("comments") = py::tuple(),
             "Writes a signal file with the bytes the signal programs write for the same\n"
             "answers: the title, the comment lines, the header and the samples (a\n"
             "one-dimensional float32 array, or a sequence of numbers rounded to float32)\n"
             "under the format. Nothing is printed.\n\n"
             "The file appears whole or not at all, and an earlier file of that name stays\n"
             "as it was until the new one is complete.\n\n"
             "Raises SignalFileError for a format that is not valid for the samples or a\n"
             "text longer than its place in the file, TypeError and ValueError for samples\n"
             "of another dtype or shape, OverflowError for a number beyond the 32-bit\n"
             "range, OSError when the file cannot be written.");
}

}  // namespace signal_file::python
