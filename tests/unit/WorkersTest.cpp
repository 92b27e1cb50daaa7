// The program's worker threads at the exit: nothing a worker uses is freed while it runs.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "app/Workers.h"

namespace {

// A worker that is slow to notice the stop (a shell lookup that takes long), then uses the
// stop event it was given, as the icon worker does between its steps.
struct SlowWorker {
  HANDLE stop = nullptr;
  HANDLE goOn = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> sawStop{0};
  static DWORD WINAPI Run(LPVOID parameter) {
    auto* worker = static_cast<SlowWorker*>(parameter);
    WaitForSingleObject(worker->goOn, 10000);
    worker->sawStop = WaitForSingleObject(worker->stop, 0);
    return 0;
  }
};

}  // namespace

// The exit's wait ends after its patience and says a worker is left; the stop event the
// worker still uses stays valid until the worker has ended, whoever frees the workers.
TEST(Workers, AWorkerLeftAfterTheExitsWaitKeepsWhatItUses) {
  SlowWorker worker;
  auto* workers = new Workers(50);
  worker.stop = workers->StopEvent();
  ASSERT_TRUE(workers->Start(SlowWorker::Run, &worker));
  EXPECT_FALSE(workers->StopAll()) << "the worker is still running after the wait";
  EXPECT_FALSE(workers->StopAll(0));
  // The slow step ends well after the program has started to free the workers.
  std::thread slowStep([&] {
    Sleep(300);
    SetEvent(worker.goOn);
  });
  delete workers;  // waits for the worker
  slowStep.join();
  EXPECT_EQ(WAIT_OBJECT_0, worker.sawStop.load()) << "the worker saw its stop event, not a freed handle";
  CloseHandle(worker.goOn);
}

TEST(Workers, StopAllIsTrueOnceEveryWorkerHasEnded) {
  SlowWorker worker;
  Workers workers(5000);
  worker.stop = workers.StopEvent();
  SetEvent(worker.goOn);
  ASSERT_TRUE(workers.Start(SlowWorker::Run, &worker));
  EXPECT_TRUE(workers.StopAll());
  EXPECT_EQ(WAIT_OBJECT_0, worker.sawStop.load());
  CloseHandle(worker.goOn);
}
