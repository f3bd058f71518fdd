"""Prints where the package goes under an install prefix, relative to it: under /usr, then under
any other prefix, separated by a semicolon. Debian's python3 finds the modules of its packages in
/usr/lib/python3/dist-packages, and those installed under another prefix (/usr/local) in
<prefix>/lib/python3.X/dist-packages; another interpreter has one place under every prefix."""

import sys
import sysconfig


def relative(scheme):
    return sysconfig.get_path("platlib", scheme, {"platbase": "", "base": ""}).lstrip("/")


if "deb_system" in sysconfig.get_scheme_names():
    print(f"{relative('deb_system')};lib/python{sys.version_info[0]}.{sys.version_info[1]}/dist-packages")
else:
    print(f"{relative('posix_prefix')};{relative('posix_prefix')}")
