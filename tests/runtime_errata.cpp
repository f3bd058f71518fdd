#include "runtime_errata.hpp"

#include <array>

namespace signal_file::testing {
namespace {

// Each names a file transfer ("write") of the tables by its format and items as a row writes them.
constexpr std::array errata{
    // EN editing not correctly rounded: float32 1e23 (0x65a96816) is exactly
    // 99999997781963083612160, 1e-40 (0x000116c2) is 9.99994610111475958152591905...E-41,
    // 1e-4 (0x38d1b717) is 9.99999974737875...E-05 and 1e-5 (0x3727c5ac) is 9.99999974...E-06.
    Erratum{"(en20.6)", "r:65a96816=1e+23", "       99.999998E+21\n"},
    Erratum{"(en15.6e2)", "r:65a96816=1e+23", "  99.999998E+21\n"},
    Erratum{"(en0.5)", "r:65a96816=1e+23", "100.00000E+21\n"},
    Erratum{"(en14.5e0)", "r:65a96816=1e+23", " 100.00000E+21\n"},
    Erratum{"(en13.4e4)", "r:000116c2=1e-40", "99.9995E-0042\n"},
    Erratum{"(en30.20)", "r:000116c2=1e-40", "   99.99946101114759581526E-42\n"},
    Erratum{"(en0.2)", "r:000116c2=1e-40", "100.00E-42\n"},
    Erratum{"(en11.2e0)", "r:000116c2=1e-40", " 100.00E-42\n"},
    Erratum{"(-2p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(-1p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(1p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(2p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(3p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(4p,en0.4)", "r:000116c2=1e-40", "99.9995E-42\n"},
    Erratum{"(en0.0)", "r:38d1b717=0.0001", "99.999997474E-6\n"},
    Erratum{"(2en14.6,2x,3e1.1,sp)",
            "r:3fc00000=1.5;r:c0100000=-2.25;r:00000000=0;r:42f6e979=123.456;r:ba83126f=-0.001;"
            "r:501502f9=1e+10;r:411fd70a=9.99;r:c0f00000=-7.5;r:3f000000=0.5;r:40400000=3;r:3727c5ac=1e-05",
            "  1.500000E+00 -2.250000E+00  ***\n+10.000000E+09 +9.990000E+00  ***\n+10.000000E-06\n"},
    // EN of doubles not correctly rounded either: 1e100 is exactly 1.00000000000000001590...E+100,
    // 1e300 1.00000000000000005250...E+300, 1e-310 (0x000012688b70e62b) 9.99999999999996944805...E-311.
    Erratum{"(en25.16)", "d:54b249ad2594c37d=1e+100", "  10.0000000000000002E+99\n"},
    Erratum{"(en25.16)", "d:7e37e43c8800759c=1e+300", "   1.0000000000000001+300\n"},
    Erratum{"(en25.16)", "d:000012688b70e62b=1e-310", "  99.9999999999996945-312\n"},
    Erratum{"(en0.0)", "d:54b249ad2594c37d=1e+100", "10.00000000000000016E+99\n"},
    // 1e-20 is 1.00000000000000007...E-20, 10.00000000000000E-21 under EN0.14, whose exponent
    // needs two digits: an asterisk for the sign and each of the 16 digits.
    Erratum{"(en0.14e1)", "d:3bc79ca10c924223=1e-20", "****************\n"},
    Erratum{"(en0.14e1)", "d:bbc79ca10c924223=-1e-20", "*****************\n"},
    // F under a scale factor of -12P or less: the runtime writes digits of no relation to the
    // value (0.200 for 1.5 under -40P).
    Erratum{"(-40pf10.3)", "r:3fc00000=1.5", "     0.000\n"},
    Erratum{"(-40pf10.3)", "r:7f7fffff=3.4028235e+38", "     0.034\n"},
    Erratum{"(-40pf10.3)", "r:7e967699=1e+38", "     0.010\n"},
    // A second T1 after the first does not go back to column 1 again, as Tn always must.
    Erratum{R"(("a",t1,t1,"b"))", "", "b\n"},
    // A text right after an A edit, which the runtime leaves out.
    Erratum{"(a'ab')", "a:\"xy\"", "xyab\n"},
    Erratum{"(a\"ab\")", "a:\"xy\"", "xyab\n"},
};

}  // namespace

std::span<const Erratum> runtime_errata() { return errata; }

const Erratum* erratum_of(const RecordedWrite& recorded) {
  for (const Erratum& erratum : errata) {
    if (recorded.line.starts_with("write\t" + std::string(erratum.format) + "\t" + std::string(erratum.items) + "\t")) {
      return &erratum;
    }
  }
  return nullptr;
}

std::string expected_bytes(const RecordedWrite& recorded) {
  const Erratum* const erratum = erratum_of(recorded);
  return erratum != nullptr ? std::string(erratum->written) : recorded.expected;
}

}  // namespace signal_file::testing
