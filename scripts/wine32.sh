#!/usr/bin/env bash
# Sets up, once, a private 32-bit wine that runs under qemu user mode, and
# prints the command that starts a 32-bit Windows program with it.
#
# This kernel cannot execute 32-bit code, and Debian's wine32 package breaks
# 64-bit wine, so nothing is installed: bookworm's i386 wine and trixie's
# qemu-user are fetched from the machine's own Debian mirror with private apt
# configurations and unpacked under the cache directory. A second run
# downloads nothing.
#
# Each version of the set-up has a directory of its own, wine32-<hash>, and
# wine32-current links to the one made last. A changed set-up is made beside
# the one a run may be using, and an older one is removed only once no
# process uses it. Each build tree's run pins the set-up it starts with
# (scripts/wine32-tree.sh).
set -euo pipefail

cache=${ZORVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/zorvik}
recipe="wine32 8.0 bookworm i386, qemu-user trixie, 4"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg

log() { echo "wine32: $*" >&2; }

# in_use <dir>: a process runs a program from <dir> or has a file of it open.
# Every emulated program runs as that set-up's qemu-i386, a wineserver
# among them; a wrapper being read shows as an open file.
in_use() {
  [ -n "$(find /proc/[0-9]*/exe /proc/[0-9]*/fd -maxdepth 1 \( -lname "$1" -o -lname "$1/*" \) -print -quit 2>/dev/null)" ]
}

# source_uri <suite>: the URI the machine's apt sources give for that suite's
# main component, so that a machine set to a nearer mirror uses it.
source_uri() {
  apt-get indextargets --no-release-info --format '$(TARGET_OF) $(RELEASE) $(COMPONENT) $(REPO_URI)' |
    awk -v suite="$1" '$1 == "deb" && $2 == suite && $3 == "main" { print $4; exit }'
}

# apt_private <dir> <arch> <suite>...: writes an apt configuration with its
# own sources, lists, status and cache, so the system's apt is left alone.
apt_private() {
  local dir=$1 arch=$2 suite
  shift 2
  mkdir -p "$dir"/lists/partial "$dir"/cache/archives/partial "$dir"/sources.list.d "$dir"/preferences.d
  : >"$dir"/status
  for suite in "$@"; do
    case $suite in
      *-security) echo "deb [signed-by=$keyring] $security $suite main" ;;
      *) echo "deb [signed-by=$keyring] $mirror $suite main" ;;
    esac
  done >"$dir"/sources.list
  cat >"$dir"/apt.conf <<EOF
APT::Architecture "$arch";
APT::Architectures { "$arch"; };
APT::Sandbox::User "root";
Dir::State "$dir";
Dir::State::Lists "$dir/lists";
Dir::State::status "$dir/status";
Dir::State::extended_states "$dir/extended_states";
Dir::Cache "$dir/cache";
Dir::Cache::archives "$dir/cache/archives";
Dir::Etc::SourceList "$dir/sources.list";
Dir::Etc::SourceParts "$dir/sources.list.d";
Dir::Etc::Preferences "$dir/preferences";
Dir::Etc::PreferencesParts "$dir/preferences.d";
#clear APT::Update::Post-Invoke-Success;
#clear DPkg::Post-Invoke;
EOF
}

apt_in() { local dir=$1; shift; DEBIAN_FRONTEND=noninteractive apt-get -q -c "$dir"/apt.conf "$@" </dev/null >&2; }

# archive_files <dir> <package>...: the names apt keeps the files under that
# an install of the packages resolves to. Only these are unpacked: the folder
# may keep an older version too, which could sort after its update.
archive_files() {
  local dir=$1
  shift
  apt-get -q -c "$dir"/apt.conf -s install --no-install-recommends "$@" </dev/null |
    awk '$1 == "Inst" {
      name = $2; sub(/:.*/, "", name)
      version = substr($3, 2); gsub(/:/, "%3a", version)
      match($0, /\[[^]]*\]\)/); arch = substr($0, RSTART + 1, RLENGTH - 3)
      print name "_" version "_" arch ".deb"
    }'
}

# Wine marks its own DLLs with this text, zero-padded, in the DOS stub;
# Debian's libwine does the same to the mingw zlib when it is installed.
make_builtin() { printf 'Wine builtin DLL%016d' 0 | tr 0 '\0' | dd of="$1" bs=1 seek=64 conv=notrunc status=none; }

build() {
  local root=$top/root qemu=$top/qemu-i386 deb wine_libs qemu_deb
  local packages=(wine32 libfreetype6 libz-mingw-w64)
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  mirror=$(source_uri "$codename")
  security=$(source_uri "$codename-security")
  if [ -z "$mirror" ]; then
    log "the apt sources name no Debian mirror for the main component of '$codename'"
    exit 1
  fi

  rm -rf "$top"
  mkdir -p "$root" "$top"/bin

  log "downloading Debian bookworm's i386 wine from $mirror"
  apt_private "$cache"/apt-i386 i386 bookworm bookworm-updates ${security:+bookworm-security}
  apt_in "$cache"/apt-i386 update
  apt_in "$cache"/apt-i386 autoclean  # what the archive no longer has
  apt_in "$cache"/apt-i386 install -y --download-only --no-install-recommends "${packages[@]}"

  # The current stable release's, since a backport leaves the archive with
  # its release; a static binary, it runs on any release.
  log "downloading qemu-user from trixie"
  apt_private "$cache"/apt-amd64 amd64 trixie trixie-updates ${security:+trixie-security}
  apt_in "$cache"/apt-amd64 update
  mkdir -p "$cache"/qemu-deb
  # apt-get download fetches nothing when the file is there already.
  (cd "$cache"/qemu-deb && apt_in "$cache"/apt-amd64 download qemu-user)
  qemu_deb=$(archive_files "$cache"/apt-amd64 qemu-user | grep '^qemu-user_')
  find "$cache"/qemu-deb -name '*.deb' ! -name "$qemu_deb" -delete

  log "unpacking"
  for deb in $(archive_files "$cache"/apt-i386 "${packages[@]}"); do
    dpkg-deb -x "$cache"/apt-i386/cache/archives/"$deb" "$root"
  done
  dpkg-deb --fsys-tarfile "$cache"/qemu-deb/"$qemu_deb" | tar -xO ./usr/bin/qemu-i386 >"$qemu"
  chmod +x "$qemu"

  wine_libs=$root/usr/lib/i386-linux-gnu/wine/i386-windows
  rm -f "$wine_libs"/zlib1.dll
  cp "$root"/usr/i686-w64-mingw32/lib/zlib1.dll "$wine_libs"/zlib1.dll
  make_builtin "$wine_libs"/zlib1.dll

  # The emulated programs find their libraries through this root's own cache only.
  mkdir -p "$root"/etc
  echo "include /etc/ld.so.conf.d/*.conf" >"$root"/etc/ld.so.conf
  PATH=$PATH:/usr/sbin:/sbin ldconfig -r "$root"

  # Wine starts every new process as bin_dir/basename(argv[0]) and the server
  # as bin_dir/wineserver; both must start through the emulator again.
  local loader=$root/usr/lib/wine/wine
  cat >"$root"/usr/lib/wine/zorvik-wine <<EOF
#!/bin/sh
exec "$qemu" -L "$root" -0 "\$0" "$loader" "\$@"
EOF
  rm -f "$root"/usr/lib/wine/wineserver
  cat >"$root"/usr/lib/wine/wineserver <<EOF
#!/bin/sh
exec "$qemu" -L "$root" "$root/usr/lib/wine/wineserver32" "\$@"
EOF
  # A WINEPREFIX given is used: each build tree has its own, and so its own
  # wineserver. Without one, the template prefix that trees are copied from.
  local env="export WINEPREFIX=\"\${WINEPREFIX:-$top/prefix}\" WINEARCH=win32 WINELOADERNOEXEC=1 WINEDEBUG=\${WINEDEBUG:--all}"
  printf '#!/bin/sh\n%s\nexec "%s" "$@"\n' "$env" "$root/usr/lib/wine/zorvik-wine" >"$top"/bin/wine
  printf '#!/bin/sh\n%s\nexec "%s" "$@"\n' "$env" "$root/usr/lib/wine/wineserver" >"$top"/bin/wineserver
  chmod +x "$root"/usr/lib/wine/zorvik-wine "$root"/usr/lib/wine/wineserver "$top"/bin/wine "$top"/bin/wineserver

  log "creating the wine prefix"
  WINEPREFIX=$top/prefix "$top"/bin/wine wineboot -i >&2
  WINEPREFIX=$top/prefix "$top"/bin/wineserver -w
  # A copy of the template names the set-up it came from.
  echo "$recipe" >"$top"/prefix/.zorvik-wine32

  # Written last: a half-finished set-up is rebuilt, not used.
  echo "$recipe" >"$top"/complete
}

mkdir -p "$cache"
# Physical, as the processes that use a set-up show its paths.
cache=$(cd "$cache" && pwd -P)
top=$cache/wine32-$(printf %s "$recipe" | sha256sum | cut -c1-12)
exec 9>"$cache"/wine32.lock
flock 9
if [ "$(cat "$top"/complete 2>/dev/null)" != "$recipe" ]; then
  start=$SECONDS
  build
  log "set up in $((SECONDS - start)) s: $(du -sh "$cache"/apt-i386/cache/archives | cut -f1) of packages"
fi
# A test run holds this lock, shared, from reading the link to starting the
# server that keeps its set-up in use (scripts/wine32-tree.sh), so that the
# link does not switch while it copies the template, nor is the set-up it
# took removed before the server shows it in use.
exec 8>"$cache"/wine32-use.lock
flock 8
# Renamed over the old link, so that a run finds one set-up or the other.
if [ "$(readlink "$cache"/wine32-current)" != "${top##*/}" ]; then
  ln -sfn "${top##*/}" "$cache"/wine32-current.new
  mv -T "$cache"/wine32-current.new "$cache"/wine32-current
fi
# Older versions, and the single wine32 directory from before them.
for old in "$cache"/wine32 "$cache"/wine32-*; do
  if [ -d "$old" ] && [ ! -L "$old" ] && [ "$old" != "$top" ] && ! in_use "$old"; then
    rm -rf "$old"
  fi
done
exec 8>&-
echo "$cache"/wine32-current/bin/wine
