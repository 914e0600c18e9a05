/*
 * Ties each simulator scheme to its maker; the TNC's maker gets the text without "sim:", the
 * sensors' maker the backend text unchanged.
 */
#include "sim/sim_backends.h"

#include "links/serial_backends.h"
#include "sim/sensors/sim_sensor_port.h"
#include "sim/sim_serial_port.h"

void register_sim_backends() {
    register_serial_backend("sim:", [](std::string_view backend, Clock* clock) {
        return make_sim_backend(backend.substr(4), clock);
    });
    for (const char* scheme : {"sim-gps", "sim-wx", "sim-df"}) {
        register_serial_backend(scheme, make_sim_sensor_backend);
    }
}
