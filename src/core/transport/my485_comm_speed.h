#pragma once

// Sets a line speed outside the fixed termios table on an open descriptor whose other line
// settings are already in place. Returns 0, or an errno value: EOPNOTSUPP where the system has
// no way to set such a speed, EINVAL for a speed that is not positive.
int SetCustomSpeed(int fd, int baud);
