#!/usr/bin/env bash
# Only the platform layer's back end (platform/posix/) may hand a path to a C,
# POSIX, zlib or Qt file function: everything above the layer speaks Windows
# paths through it, and the rest of the layer (its interface headers and the
# machine written over them in platform/, the formats in platform/portable/)
# calls no host function at all.
set -u
cd "$(dirname "$0")/.."
dirs=()
for d in platform/portable foundation markup digest fpm install; do [ -d "$d" ] && dirs+=("$d"); done
# The layer's own folder without its subfolders.
for f in platform/*.cpp platform/*.h; do [ -f "$f" ] && dirs+=("$f"); done
layer=(platform/portable)
for f in platform/*.cpp platform/*.h; do [ -f "$f" ] && layer+=("$f"); done
[ ${#dirs[@]} -eq 0 ] && exit 0
calls='fopen|freopen|open|openat|creat|stat|lstat|mkdir|rmdir|unlink|remove|rename|opendir|chdir|chmod|access|truncate|realpath|readlink|symlink|utime|utimes|posix_spawnp?|execv[pe]?|execl[pe]?|popen|system|gzopen|gzdopen'
# A call unqualified or qualified by the global namespace (::stat); a member
# (x.open, p->remove) or one of another namespace (std::remove) is no file call.
pattern="(^|[^A-Za-z0-9_:.>]|(^|[^A-Za-z0-9_:])::)($calls)[[:space:]]*\\("
hits=$(grep -R -n -E --include='*.cpp' --include='*.h' "$pattern" "${dirs[@]}" \
  | grep -v -E '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' \
  | grep -v -E '([A-Za-z0-9_>]::|\.|->)(open|stat|remove|rename|truncate|access)[[:space:]]*\(' \
  | grep -v -E 'kvq-allow-file-call' || true)
hits2=$(grep -R -n -E --include='*.cpp' --include='*.h' 'std::filesystem|[io]?fstream|QFile\b|QDir\b|QFileInfo\b' "${dirs[@]}" \
  | grep -v -E 'kvq-allow-file-call' || true)
# The layer outside its back end includes no header of the host's file,
# process, socket or thread calls, nor zlib or Qt: what it cannot see it
# cannot call.
hits3=$(grep -R -n -E --include='*.cpp' --include='*.h' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(unistd|fcntl|dirent|ftw|spawn|pthread|poll|termios|dlfcn|pwd|netdb|ifaddrs|strings|malloc|signal|zlib)\.h>|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(sys|arpa|netinet|net)/|^[[:space:]]*#[[:space:]]*include[[:space:]]*<(csignal|thread|fstream|filesystem|future|Q[A-Za-z]*)>' \
  "${layer[@]}" 2>/dev/null || true)
if [ -n "$hits$hits2$hits3" ]; then
  echo "File or process calls outside the platform layer's back end (use the platform layer):"
  printf '%s\n' "$hits" "$hits2" "$hits3" | sed '/^$/d'
  exit 1
fi
exit 0
