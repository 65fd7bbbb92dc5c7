/*
 * Moves the steered generator by a fixed distance on arrow and page keys. createEventCallback puts
 * an SoEventCallback first in root and registers onKeyPress for keyboard events, with the
 * generator as user data. onKeyPress looks for the first table entry whose key this event presses,
 * moves the generator by that entry's offset and marks the event handled; any other key is left
 * unhandled.
 */
#include "app/Keyboard.h"

#include "app/Constants.h"
#include "generator/Generator.h"

#include <Inventor/events/SoKeyboardEvent.h>
#include <Inventor/nodes/SoEventCallback.h>
#include <Inventor/nodes/SoSeparator.h>

namespace {

struct KeyMove {
    SoKeyboardEvent::Key key;
    double dx, dy, dz;
};

// Tested in this order; the first match decides.
constexpr KeyMove kKeyMoves[] = {
    {SoKeyboardEvent::UP_ARROW, 0.0, 0.0, -kKeyMoveDistance},
    {SoKeyboardEvent::DOWN_ARROW, 0.0, 0.0, kKeyMoveDistance},
    {SoKeyboardEvent::LEFT_ARROW, -kKeyMoveDistance, 0.0, 0.0},
    {SoKeyboardEvent::RIGHT_ARROW, kKeyMoveDistance, 0.0, 0.0},
    {SoKeyboardEvent::PAGE_UP, 0.0, kKeyMoveDistance, 0.0},
    {SoKeyboardEvent::PAGE_DOWN, 0.0, -kKeyMoveDistance, 0.0},
};

}  // namespace

void onKeyPress(void *userData, SoEventCallback *node) {
    Generator *generator = static_cast<Generator *>(userData);   // not owned: start-up's origin generator
    const SoEvent *event = node->getEvent();
    // The position is read once, so one press moves it by a single offset: with kKeyMoveDistance
    // 1.0, UP_ARROW from z = 3 gives z = 2.
    const float x = generator->position[0];
    const float y = generator->position[1];
    const float z = generator->position[2];
    for (const KeyMove &move : kKeyMoves) {
        if (!SoKeyboardEvent::isKeyPressEvent(event, move.key)) continue;
        generator->setPosition(static_cast<float>(x + move.dx), static_cast<float>(y + move.dy),
                               static_cast<float>(z + move.dz));
        node->setHandled();
        return;
    }
}

SoEventCallback *createEventCallback(SoSeparator *root, Generator *steered) {
    SoEventCallback *eventCallback = new SoEventCallback;
    eventCallback->addEventCallback(SoKeyboardEvent::getClassTypeId(), onKeyPress, steered);
    // Index 0 puts the callback ahead of root's other children in the traversal.
    root->insertChild(eventCallback, 0);
    return eventCallback;
}
