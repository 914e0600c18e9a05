#pragma once
// Simulated devices for the sensor port, so that the GPS, weather and DF
// paths can be run without hardware. Each device makes the bytes a real one
// would send, from the time it is given; it has no clock of its own.
//
//   NMEA receiver replaying a log of sentences at the pace of their time fields
//   NMEA receiver moving along a route of waypoints at a given speed
//   weather station sending its lines of hexadecimal digits
//   Doppler DF unit sending bearing sample characters

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

class SensorDevice {
  public:
    virtual ~SensorDevice() = default;
    // The bytes the device sends between the last call and `now` (seconds,
    // rising). The first call starts the device.
    virtual std::string output_until(double now) = 0;
};

// A log of NMEA sentences (one a line; "#" lines and blank lines skipped),
// replayed as the receiver sent it: the sentences of one moment together, the
// next moment as many seconds later as their time fields say (1 when the
// time cannot be read, at most 10). The log repeats.
class NmeaReplay : public SensorDevice {
  public:
    explicit NmeaReplay(std::vector<std::string> sentences);
    std::string output_until(double now) override;

  private:
    struct Epoch {
        double offset;  // seconds after the start of the log
        std::string bytes;
    };
    std::vector<Epoch> epochs_;
    double length_ = 1;
    double start_ = -1;
    std::size_t next_ = 0;
    double cycle_ = 0;
};

struct Waypoint {
    double lat = 0;  // degrees, north positive
    double lon = 0;  // degrees, east positive
};

// A receiver on a vehicle driving the waypoints in a loop at a steady speed:
// RMC, GGA and VTG every second, with the time of day of `now`.
class NmeaRoute : public SensorDevice {
  public:
    NmeaRoute(std::vector<Waypoint> route, double knots);
    std::string output_until(double now) override;
    // Where the vehicle is after driving `seconds`, and its course in degrees.
    Waypoint position_at(double seconds, double& course) const;

  private:
    std::vector<Waypoint> route_;
    std::vector<double> legs_;  // nautical miles of each leg
    double total_ = 0;
    double knots_;
    double start_ = -1;
    double last_second_ = -1;
};

// The weather station: one line of 14 characters (a "!" and 13 hexadecimal
// digits: direction in 16 steps, speed, temperature + 56, 4 unused, rain
// counter) every 2 seconds, the weather drifting slowly.
class WeatherStation : public SensorDevice {
  public:
    explicit WeatherStation(unsigned seed = 1);
    std::string output_until(double now) override;
    // The line for a direction step, speed, temperature (F) and rain counter.
    static std::string line(int direction_step, int speed, int temperature, int rain);

  private:
    std::mt19937 random_;
    double next_ = -1;
    int direction_ = 4, speed_ = 8, temperature_ = 60, rain_ = 0;
};

// The DF unit: ten sample characters a second for a bearing, a few of them
// scattered by one step.
class DfUnit : public SensorDevice {
  public:
    DfUnit(double bearing, unsigned seed = 1);
    std::string output_until(double now) override;
    // The sample character of a bearing's nearest step ("@" 0, "D" 90 ...).
    static char sample_for(double bearing);

  private:
    double bearing_;
    std::mt19937 random_;
    double next_ = -1;
};

// The NMEA sentence "$" + body + "*hh" + CR LF.
std::string nmea_line(std::string_view body);

// Builds a device from the text after "sim-gps:", "sim-wx" or "sim-df":
//   sim-gps:FILE                 replay an NMEA log
//   sim-gps:route=FILE[,knots=N] drive the waypoints of FILE ("LAT LON" a
//                                line, degrees, north and east positive)
//   sim-wx[:seed=N]              the weather station
//   sim-df[:bearing=D]           the DF unit (bearing 045 when not given)
// nullptr with `error` set when the text or a file is not usable.
std::unique_ptr<SensorDevice> make_sensor_device(std::string_view backend, std::string& error);

}  // namespace sim
