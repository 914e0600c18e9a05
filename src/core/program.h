#pragma once
// The whole state of the station in one aggregate. Operations are free
// functions over it; a test builds a fresh Program on fake services.

#include "core/core_state.h"
#include "core/keys_state.h"
#include "core/settings.h"
#include "core/editing_state.h"
#include "core/files_state.h"
#include "core/gateway_state.h"
#include "core/map_state.h"
#include "core/messaging_state.h"
#include "core/packets_state.h"
#include "platform/platform.h"
#include "core/screens_state.h"
#include "core/sensors_state.h"
#include "core/list_state.h"
#include "core/stations_state.h"
#include "core/tnc_state.h"
#include "core/transmit_state.h"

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
