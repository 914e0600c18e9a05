#pragma once
// The whole state of the station in one aggregate. Operations are free
// functions over it; a test builds a fresh Program on fake services.

#include "core/core_state.h"
#include "core/keys_state.h"
#include "core/settings.h"
#include "editing/editing_state.h"
#include "files/files_state.h"
#include "gateway/gateway_state.h"
#include "map/map_state.h"
#include "messaging/messaging_state.h"
#include "packets/packets_state.h"
#include "platform/platform.h"
#include "screens/screens_state.h"
#include "sensors/sensors_state.h"
#include "stations/list_state.h"
#include "stations/stations_state.h"
#include "tnc/tnc_state.h"
#include "transmit/transmit_state.h"

struct Program {
    explicit Program(Platform& platform) : io(platform) {}
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    Platform& io;
    Settings settings;
    CoreState core;
    KeyState keys;
    StationTables tables;
    ListState lists;
    PacketState packets;
    TransmitState transmit;
    MessagingState messaging;
    TncState tnc;
    SensorState sensors;
    MapState map;
    SelectionState selection;
    FilesState files;
    ScreenState screens;
    GatewayState gateway;
};
