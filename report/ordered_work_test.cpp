#include "ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace {

// Items finish out of order (later ones faster); they are taken in order,
// and no more than the window, besides the one being taken, is ever made
// but not yet taken.
TEST(OrderedWork, TakesInOrderWithinTheWindow) {
  for (unsigned workers : {1u, 2u, 5u}) {
    std::atomic<int> held{0}, most{0};
    std::vector<std::size_t> order;
    const std::function<std::string(std::size_t)> make = [&](std::size_t i) {
      const int now = ++held;
      int seen = most.load();
      while (now > seen && !most.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200 * (i % 7)));
      return std::to_string(i);
    };
    const std::function<bool(std::size_t, std::string&)> take =
        [&](std::size_t i, std::string& result) {
          EXPECT_EQ(result, std::to_string(i));
          order.push_back(i);
          --held;
          return true;
        };
    ASSERT_TRUE(ordered_work::RunInOrder(100, workers, 2 * workers, make, take));
    ASSERT_EQ(order.size(), 100u);
    for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(order[i], i);
    EXPECT_LE(most.load(), static_cast<int>(2 * workers + 1)) << workers;
  }
}

TEST(OrderedWork, AFailedTakeStopsTheWork) {
  std::atomic<std::size_t> made{0};
  std::size_t taken = 0;
  const std::function<int(std::size_t)> make = [&](std::size_t i) {
    ++made;
    return static_cast<int>(i);
  };
  const std::function<bool(std::size_t, int&)> take = [&](std::size_t, int&) {
    return ++taken < 3;
  };
  EXPECT_FALSE(ordered_work::RunInOrder(1000, 3, 6, make, take));
  EXPECT_EQ(taken, 3u);
  EXPECT_LE(made.load(), 3u + 6u);
}

}  // namespace
