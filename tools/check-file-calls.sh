#!/usr/bin/env bash
# Only platform/ may hand a path to a C, POSIX, zlib or Qt file function:
# everything above it speaks Windows paths through the layer.
set -u
cd "$(dirname "$0")/.."
dirs=()
for d in foundation markup digest fpm install; do [ -d "$d" ] && dirs+=("$d"); done
[ ${#dirs[@]} -eq 0 ] && exit 0
pattern='(^|[^A-Za-z0-9_:.>])(fopen|freopen|open|openat|creat|stat|lstat|mkdir|rmdir|unlink|remove|rename|opendir|chdir|chmod|access|truncate|realpath|readlink|symlink|utime|utimes|posix_spawnp?|execv[pe]?|execl[pe]?|popen|system|gzopen|gzdopen)[[:space:]]*\('
hits=$(grep -R -n -E --include='*.cpp' --include='*.h' "$pattern" "${dirs[@]}" \
  | grep -v -E '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' \
  | grep -v -E '(::|\.|->)(open|stat|remove|rename|truncate|access)[[:space:]]*\(' \
  | grep -v -E 'kvq-allow-file-call' || true)
hits2=$(grep -R -n -E --include='*.cpp' --include='*.h' 'std::filesystem|[io]?fstream|QFile\b|QDir\b|QFileInfo\b' "${dirs[@]}" \
  | grep -v -E 'kvq-allow-file-call' || true)
if [ -n "$hits$hits2" ]; then
  echo "File or process calls outside platform/ (use the platform layer):"
  printf '%s\n' "$hits" "$hits2" | sed '/^$/d'
  exit 1
fi
exit 0
