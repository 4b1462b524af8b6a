#include "platform/explode.h"

#include "pklib/pklib.h"

static_assert(explode_work_area_size == explode_work_size);

namespace {

struct Callbacks {
    ExplodeRead read;
    ExplodeWrite write;
};

unsigned int read_adapter(char* buf, unsigned int* size, void* param) {
    auto* c = static_cast<Callbacks*>(param);
    uint16_t count = uint16_t(*size > 0xFFFF ? 0xFFFF : *size);
    return c->read(reinterpret_cast<uint8_t*>(buf), &count);
}

void write_adapter(char* buf, unsigned int* size, void* param) {
    auto* c = static_cast<Callbacks*>(param);
    uint16_t count = uint16_t(*size);
    c->write(reinterpret_cast<uint8_t*>(buf), &count);
}

}  // namespace

uint16_t explode(ExplodeRead read, ExplodeWrite write, uint8_t* work_area) {
    Callbacks callbacks{read, write};
    unsigned int result = ::explode(read_adapter, write_adapter, reinterpret_cast<char*>(work_area), &callbacks);
    return uint16_t(result);
}
