#pragma once

// What the program is told about the RS-485 converter on the port, beyond its line speed.

// Whether the converter sends back every byte the PC sends (its receiver stays on while it
// transmits). Auto: found by the first ping read back, since a device never sends the ping byte.
enum class TEchoMode { Auto, On, Off };

struct TConverterSettings {
    TEchoMode Echo = TEchoMode::Auto;
    // A UART whose transceiver's direction pin is wired to RTS: the kernel's RS-485 mode raises
    // RTS while sending and drops it after the last bit.
    bool Rs485Rts = false;

    bool operator==(const TConverterSettings&) const = default;
};
