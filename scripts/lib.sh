# Sourced by the scripts of this directory, not run.

# Parallel build jobs: JOBS from the environment, for a machine shared with
# other work; every core by default.
jobs=${JOBS:-$(nproc)}
if ! [[ $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): JOBS=$jobs: the value must be a whole number from 1" >&2
    exit 1
fi

# quietly CMD...: runs one step with its output in the file "$log", which the
# sourcing script sets. Quiet on success; on failure the log is shown and the
# script stops with the step's exit status.
quietly() {
    local status=0
    "$@" >"$log" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        cat "$log" >&2
        echo "$(basename "$0"): failed ($status): $*" >&2
        exit "$status"
    fi
}
