"""Records, as they reach the accessibility bus, the events a screen reader
hears from one program: an object shown or hidden, a name or a value
changed. One line each, flushed at once, with the recorder's monotonic
clock:
    SECONDS<TAB>EVENT<TAB>ROLE<TAB>NAME<TAB>VALUE
It writes "ready" on its first line once it listens; SIGTERM ends it.

    event_recorder.py PID OUTPUT"""
import sys
import time

import pyatspi

pid, output = int(sys.argv[1]), open(sys.argv[2], "w", encoding="utf-8", buffering=1)
EVENTS = ("object:state-changed:showing", "object:property-change:accessible-name",
          "object:property-change:accessible-value", "object:value-changed")


def record(event):
    moment = time.monotonic()
    try:
        if event.host_application is None or event.host_application.get_process_id() != pid:
            return
        source = event.source
        role = source.getRoleName()
        value = ""
        if event.type.startswith(("object:property-change:accessible-value", "object:value-changed")):
            value = str(source.queryValue().currentValue)
        elif event.type.startswith("object:state-changed"):
            value = str(event.detail1)
        name = source.name.replace("\t", " ").replace("\n", " ")
    except Exception as error:  # the object went away before it could be read
        print(f"an event could not be read: {error}", file=sys.stderr)
        return
    output.write(f"{moment:.6f}\t{event.type}\t{role}\t{name}\t{value}\n")


pyatspi.Registry.registerEventListener(record, *EVENTS)
output.write("ready\n")
pyatspi.Registry.start()
