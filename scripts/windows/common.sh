# Shared by the Windows scripts: where the toolchain prefix lives.
#
# The prefix is keyed by a hash of the recipe (the toolchain script, the CMake
# toolchain file and the patches), so changing the recipe builds a new prefix
# and an unchanged one is reused while it is present.
#   TOPOUT_WINDOWS_TOOLCHAINS   folder of the prefixes (default ~/.cache/topout/windows)
windows_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe_hash="$(cd "$windows_dir" && cat toolchain mingw-w64.cmake patches/*.patch | sha256sum | cut -c1-12)"
toolchains_root="${TOPOUT_WINDOWS_TOOLCHAINS:-${HOME:-/root}/.cache/topout/windows}"
windows_prefix="$toolchains_root/toolchain-$recipe_hash"
# Present only once the toolchain script finished.
windows_prefix_ready() { [ -f "$windows_prefix/.complete" ]; }
