# Run as a script: writes a C++ source defining `NAME` as the bytes of the file IN (a std::span of bytes).
#   cmake -DIN=<file> -DOUT=<source> -DNAME=<qualified name> -DHEADER=<header to include> -P EmbedFile.cmake
file(READ "${IN}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
       bytes "${bytes}")
file(WRITE "${OUT}.tmp" "// Generated from ${IN}; do not edit.\n#include \"${HEADER}\"\n\n"
     "namespace {\nconst unsigned char bytes[] = {\n    ${bytes}\n};\n}  // namespace\n\n"
     "const std::span<const unsigned char> ${NAME}{bytes, sizeof bytes};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
