// Work done on several threads and taken in order: item i is made on any
// worker, but handed on only after items 0 to i-1, and no worker runs more
// than `window` items ahead of the one taken last, so at most `window`
// results are held besides the one being taken, whatever the count.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ordered_work {

// Calls make(i) for every i below `count` on `workers` threads (on this one
// alone when `workers` is 1 or less) and take(i, result) on this thread in
// the order of i. A take that returns false stops the work: no later item
// is taken, the workers finish what they hold, and the result is false.
// `make` must be safe to call from several threads at once.
template <typename Result>
bool RunInOrder(std::size_t count, unsigned workers, std::size_t window,
                const std::function<Result(std::size_t)>& make,
                const std::function<bool(std::size_t, Result&)>& take) {
  if (workers <= 1 || count <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      Result result = make(i);
      if (!take(i, result)) return false;
    }
    return true;
  }
  if (window < workers) window = workers;
  std::mutex mutex;
  std::condition_variable ready, room;
  std::vector<std::optional<Result>> slots(window);
  std::size_t next = 0;   // the next item a worker claims
  std::size_t taken = 0;  // items handed on so far
  bool stop = false;
  auto work = [&] {
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock<std::mutex> lock(mutex);
        room.wait(lock, [&] { return stop || next >= count || next < taken + window; });
        if (stop || next >= count) return;
        i = next++;
      }
      Result result = make(i);
      {
        std::lock_guard<std::mutex> lock(mutex);
        // Item i - window, the slot's last user, was taken before i was
        // claimed.
        slots[i % window] = std::move(result);
      }
      ready.notify_all();
    }
  };
  std::vector<std::thread> threads;
  for (unsigned k = 0; k < workers; ++k) threads.emplace_back(work);
  bool completed = true;
  for (std::size_t i = 0; i < count && completed; ++i) {
    std::optional<Result> result;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return slots[i % window].has_value(); });
      result = std::move(slots[i % window]);
      slots[i % window].reset();
      taken = i + 1;
    }
    room.notify_all();
    completed = take(i, *result);
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    stop = true;
  }
  room.notify_all();
  for (std::thread& thread : threads) thread.join();
  return completed;
}

}  // namespace ordered_work
