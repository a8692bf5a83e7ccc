# Sourced where a build starts: the one time that everything stamped into the packages carries
# (linker, strip, rcc, zip, installer, MSI, .deb), so the same commit builds the same bytes. The
# last commit's time unless SOURCE_DATE_EPOCH is set already.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$(dirname "${BASH_SOURCE[0]}")/.." log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
