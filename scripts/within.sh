# Sourced by scripts/with-window-manager and the end-to-end tests: waiting for a condition.

# within SECONDS COMMAND...: true once COMMAND succeeds, false if it has not within SECONDS.
within() {
    local tries=$(($1 * 20))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ $tries -gt 0 ] || return 1
        sleep 0.05
    done
}
