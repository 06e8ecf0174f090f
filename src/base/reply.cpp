#include "base/reply.h"

#include <new>

#include "base/command_error.h"
#include "base/failure_kind.h"

namespace kilomark {

void answer_with(ReplyChannel& reply, const std::function<void()>& work) {
    try {
        work();
    } catch (const CommandError& e) {
        reply.reject(explained_failure(e));
    } catch (const std::bad_alloc&) {
        reply.reject("حافظه کافی نیست");
    } catch (const std::exception& e) {
        // A failure no command turned into its own sentence: still answered, never fatal for bad input.
        reply.reject(explained_failure(e));
    }
}

}  // namespace kilomark
