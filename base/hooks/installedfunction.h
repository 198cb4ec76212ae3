#pragma once
// The shut-down half of a start-up hook that installed a function through a
// setter answering the function installed before (Function setter(Function),
// null removing it): takes the installed function out again, but leaves in
// place one that something else installed since.

template<typename Function>
void removeInstalledFunction(Function (*setter)(Function), Function installed)
{
    const Function current = setter(nullptr);
    if (current != installed)
        setter(current);
}
