// Kept apart from the port's other code: the kernel's <asm/termbits.h> declares its own struct
// termios, which clashes with the C library's <termios.h>.
#include "my485_comm_speed.h"

#include <cerrno>

#ifdef __linux__
#include <asm/termbits.h>
#include <sys/ioctl.h>

int SetCustomSpeed(int fd, int baud) {
    if (baud <= 0)
        return EINVAL;
    termios2 tio{};
    if (::ioctl(fd, TCGETS2, &tio) != 0)
        return errno;
    // BOTHER takes the speed from c_ospeed; the input speed bits cleared make it the same.
    tio.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    tio.c_cflag |= BOTHER;
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (::ioctl(fd, TCSETS2, &tio) != 0)
        return errno;
    return 0;
}
#else
int SetCustomSpeed(int, int baud) {
    return baud <= 0 ? EINVAL : EOPNOTSUPP;
}
#endif
