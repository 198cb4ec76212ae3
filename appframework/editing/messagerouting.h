#pragma once
// The answer rule by which edit controllers and edit units pass a message on
// to their units and viewers: 1 (handled) and -1 (handled, the answer is no)
// end the walk; 2 (handled, others may see it too) is kept while the rest
// still hear the message, their answers no longer counting; 0 goes on.

#include <cstdint>

inline bool isFinalAnswer(int32_t answer)
{
    return answer == 1 || answer == -1;
}

// The walk over receivers (counted references) after the first one, skip,
// answered `answer`; ask(receiver) delivers the message. The resulting
// answer by the rule above.
template<class Receivers, class Ask>
int32_t routeByAnswers(int32_t answer, const Receivers& receivers, const void* skip, Ask ask)
{
    if (isFinalAnswer(answer))
        return answer;
    for (const auto& receiver : receivers)
    {
        if (receiver.get() == skip)
            continue;
        const int32_t own = ask(receiver.get());
        if (answer == 2)
            continue;
        answer = own;
        if (isFinalAnswer(answer))
            break;
    }
    return answer;
}
