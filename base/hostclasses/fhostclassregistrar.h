#pragma once

// Queues a function that registers host classes, to run once when the
// application object is built (FHostClasses::runRegistrations). Declared as a
// static object in the contributing source file:
//
//     static FHostClassRegistrar registrar(&registerDefaultsClasses);
class FHostClassRegistrar
{
public:
    using Registration = void (*)();

    explicit FHostClassRegistrar(Registration registration);
};
