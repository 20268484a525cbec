/*
 * Keeps the trace code in an atomic, so threads read and set it without a lock.
 */
#include "protocol_consts.h"

#include <atomic>

namespace {
std::atomic<uint8_t> traceCode{Bus::kDefaultTraceCode};
}

uint8_t Bus::TraceCode() {
    return traceCode.load();
}
void Bus::SetTraceCode(uint8_t code) {
    traceCode.store(code);
}
