// A plant publisher in a process of its own, for the test that kills it:
// publishes as MACHINE to the broker on 127.0.0.1:PORT with the record at
// RECORD, prints "connected" once it is, and runs until it is ended.
//   plant_publisher_child RECORD PORT MACHINE
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "plant/plant_publisher.h"
#include "production/iso_time.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: plant_publisher_child RECORD PORT MACHINE\n");
    return 2;
  }
  tolmek::plant::PublisherOptions options;
  options.recordPath = argv[1];
  options.settings.host = "127.0.0.1";
  options.settings.port = std::stoi(argv[2]);
  options.settings.machine = argv[3];
  tolmek::plant::PlantPublisher publisher(options);
  tolmek::plant::StatusSnapshot status;
  status.atMs = tolmek::production::NowMs();
  status.linked = true;
  publisher.QueueStatus(status);
  for (int i = 0; i < 1000 && publisher.state().phase != tolmek::plant::LinkPhase::kConnected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (publisher.state().phase != tolmek::plant::LinkPhase::kConnected) return 3;
  // The first status (online) is out before the test goes on.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  std::printf("connected\n");
  std::fflush(stdout);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}
