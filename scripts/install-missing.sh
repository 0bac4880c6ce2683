# Sourced by the scripts here. install_missing <package>...: installs the
# Debian packages given (those found missing by the caller), as root.
install_missing() {
  (($#)) || return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages: $* (run as root to install them)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$@"
}
