"""Every toolkit binding implements app/Toolkit.h exactly, checked from the
sources alone, so that a Linux build also catches a gap in the Win32 binding.

usage: check_toolkit.py SOURCE_DIR
Exit status 0 when each binding folder (app/soqt/, app/win32/) defines, at
namespace scope in namespace toolkit, every function app/Toolkit.h declares,
with the same parameter types, and no other; 1 with one line per difference.

The shell cannot call what the header does not declare: Window and Viewer are
opaque there, so any other call fails to compile. This check covers the other
side, a binding that lags behind the header or adds to it unseen.
"""

import os
import re
import sys

BINDINGS = ("app/soqt", "app/win32")
HEADER = "app/Toolkit.h"

COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
NAMESPACE = re.compile(r"\bnamespace\s*(\w*)\s*$")
FUNCTION = re.compile(r"(?:^|\s|[*&])(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?(?:noexcept\s*)?$")
TOKEN = re.compile(r"\w+|::|[*&]")


def plain(text):
    """text without comments and literals, lines kept."""
    return COMMENT_OR_TEXT.sub(lambda m: "\n" * m.group(0).count("\n") if m.group(0)[0] == "/" else '""', text)


def parameter_types(parameters):
    """The parameter list's types, names dropped: ('const char*', 'int&')."""
    types = []
    for parameter in filter(None, (p.strip() for p in parameters.split(","))):
        if parameter == "void":
            continue
        tokens = TOKEN.findall(parameter.split("=")[0])
        words = [t for t in tokens if re.match(r"\w", t) and t != "const"]
        if len(words) > 1 and re.match(r"\w", tokens[-1]) and tokens[-2] != "::":
            tokens = tokens[:-1]   # the parameter's name
        types.append(re.sub(r" ?([*&]) ?", r"\1", " ".join(tokens)).replace(" :: ", "::"))
    return tuple(types)


def toolkit_functions(text, ending):
    """{name: parameter types} of the functions in namespace toolkit (not
    nested in a class or another namespace) whose head ends with ending:
    ';' for declarations, '{' for definitions."""
    found = {}
    scopes = []   # namespace names, or None for any other brace
    head = []
    for piece in re.split(r"([{};])", plain(text)):
        if piece not in ("{", "}", ";"):
            head.append(piece)
            continue
        statement = "".join(head).strip()
        head = []
        if piece == "}":
            if scopes:
                scopes.pop()
            continue
        in_toolkit = bool(scopes) and scopes[-1] == "toolkit"
        function = FUNCTION.search(statement)
        if piece == "{":
            namespace = NAMESPACE.search(statement)
            scopes.append(namespace.group(1) if namespace else None)
        if in_toolkit and piece == ending and function and not statement.startswith(("struct", "enum", "class", "using")):
            name, parameters = function.groups()
            found[name] = parameter_types(parameters)
    return found


def differences(root):
    with open(os.path.join(root, HEADER), encoding="utf-8") as header:
        declared = toolkit_functions(header.read(), ";")
    if not declared:
        return [f"{HEADER}: declares no function in namespace toolkit"]
    found = []
    for binding in BINDINGS:
        folder = os.path.join(root, binding)
        if not os.path.isdir(folder):
            found.append(f"{binding}/: missing")
            continue
        defined = {}
        for name in sorted(os.listdir(folder)):
            if name.endswith(".cpp"):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as source:
                    for function, types in toolkit_functions(source.read(), "{").items():
                        defined[function] = (types, name)
        for function, types in declared.items():
            if function not in defined:
                found.append(f"{binding}/: toolkit::{function} is declared in {HEADER} but not defined")
            elif defined[function][0] != types:
                found.append(f"{binding}/{defined[function][1]}: toolkit::{function}({', '.join(defined[function][0])})"
                             f" differs from the declaration ({', '.join(types)})")
        for function, (types, name) in sorted(defined.items()):
            if function not in declared:
                found.append(f"{binding}/{name}: toolkit::{function} is not declared in {HEADER};"
                             " a binding's own functions stay out of namespace toolkit")
    return found


def main():
    found = differences(os.path.abspath(sys.argv[1]))
    for line in found:
        print(line)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
