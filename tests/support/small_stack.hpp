// Runs a piece of code on a thread with a small, fixed stack, so that a test
// can show that an operation's stack use does not grow with its input: code
// that recursed per element would overflow the stack and crash the test.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

namespace zor::support {

// Runs fn on a new thread whose stack is `stackBytes` large and waits for it;
// an exception thrown by fn is rethrown here.
inline void runOnSmallStack(std::size_t stackBytes, const std::function<void()>& fn) {
    struct Job {
        const std::function<void()>* fn;
        std::exception_ptr error;
    } job{&fn, nullptr};
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) throw std::runtime_error("pthread_attr_init failed");
    if (pthread_attr_setstacksize(&attr, stackBytes) != 0) {
        pthread_attr_destroy(&attr);
        throw std::runtime_error("cannot set a stack of " + std::to_string(stackBytes) + " bytes");
    }
    pthread_t th;
    const int rc = pthread_create(
        &th, &attr,
        [](void* p) -> void* {
            auto* j = static_cast<Job*>(p);
            try {
                (*j->fn)();
            } catch (...) {
                j->error = std::current_exception();
            }
            return nullptr;
        },
        &job);
    pthread_attr_destroy(&attr);
    if (rc != 0) throw std::runtime_error("pthread_create failed");
    pthread_join(th, nullptr);
    if (job.error) std::rethrow_exception(job.error);
}

}  // namespace zor::support
