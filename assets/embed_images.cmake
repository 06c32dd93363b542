# cmake -DOUTPUT=file.cpp -DINPUT_DIR=dir "-DNAMES=a;b" -P embed_images.cmake
# Writes a C++ source that holds INPUT_DIR/<name>.png as the array quarn::embedded_data::<name>
# and its length as <name>_size, for every name.
set(source "// Generated at build time by assets/embed_images.cmake; do not edit.\n")
string(APPEND source "#include <cstddef>\n#include <cstdint>\n\nnamespace quarn::embedded_data {\n")
foreach(name IN LISTS NAMES)
  file(READ "${INPUT_DIR}/${name}.png" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    "
         bytes "${bytes}")
  string(APPEND source "\nextern const std::uint8_t ${name}[] = {\n    ${bytes}\n};\n")
  string(APPEND source "extern const std::size_t ${name}_size = sizeof(${name});\n")
endforeach()
string(APPEND source "\n}  // namespace quarn::embedded_data\n")
file(WRITE "${OUTPUT}" "${source}")
