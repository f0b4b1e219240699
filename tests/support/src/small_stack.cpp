/*
 * Runs a function on a pthread of limited stack size and blocks until it returns.
 */
#include "qvtest/small_stack.h"

#include <gtest/gtest.h>

#include <pthread.h>

namespace qvtest
{

void runOnSmallStack(const std::function<void()>& body)
{
    pthread_attr_t attributes;
    ASSERT_EQ(0, pthread_attr_init(&attributes));
    ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, smallStackBytes));
    pthread_t thread;
    // Without captures the lambda converts to the plain function pointer that pthread_create
    // takes.
    auto run = [](void* argument) -> void*
    {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(0,
              pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&body)));
    // The thread borrows body by address, so this function must not return before it ends.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

} // namespace qvtest
