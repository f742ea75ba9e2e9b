"""What a SWF file holds, as Debian's yaswfp reads it: frames of the main timeline
with their labels, actions and display list, and the buttons with their condition
actions. An independent reader for the files our movie compiler writes."""

import struct

from yaswfp import swfparser

# BUTTONCONDACTION flags as yaswfp names them.
ROLL_OVER = "CondIdleToOverUp"
PRESS = "CondOverUpToOverDown"
RELEASE = "CondOverDownToOverUp"
CONDITIONS = [
    "CondIdleToOverDown", "CondOutDownToIdle", "CondOutDownToOverDown", "CondOverDownToOutDown",
    "CondOverDownToOverUp", "CondOverUpToOverDown", "CondOverUpToIdle", "CondIdleToOverUp",
    "CondOverDownToIdle",
]


class Action:
    """One action record: its name and, where it matters here, its operands."""

    def __init__(self, raw):
        self.name = raw.name
        self.url = getattr(raw, "UrlString", None)
        self.target = getattr(raw, "TargetString", None)
        self.frame = None
        payload = getattr(raw, "raw_payload", None)
        if self.name == "ActionGotoFrame" and payload is not None:
            (self.frame,) = struct.unpack("<H", payload[:2])

    def fscommand(self):
        """(command, args) of a GetURL to "FSCommand:...", else None."""
        if self.name == "ActionGetURL" and self.url.startswith("FSCommand:"):
            return self.url[len("FSCommand:"):], self.target
        return None

    def __repr__(self):
        return f"{self.name}({self.url or ''},{self.target or ''},{self.frame})"


def signed(value, bits):
    """yaswfp reads signed MATRIX fields as unsigned; this undoes it."""
    if value is None or bits == 0:
        return 0
    return value - (1 << bits) if value >= 1 << (bits - 1) else value


def translation(matrix):
    bits = matrix.NTranslateBits
    return signed(matrix.TranslateX, bits), signed(matrix.TranslateY, bits)


def shape_bounds(tag):
    """Bounds of a shape's outline (twips), walked from its records: yaswfp reads
    the RECT fields unsigned, the edge records right."""
    xs, ys = [], []
    x = y = 0
    for r in tag.Shapes.ShapeRecords:
        kind = r.name
        if kind == "StyleChangeRecord" and r.StateMoveTo:
            x, y = r.MoveDeltaX, r.MoveDeltaY
        elif kind == "StraightEdgeRecord":
            x += getattr(r, "DeltaX", 0) or 0
            y += getattr(r, "DeltaY", 0) or 0
        elif kind == "CurvedEdgeRecord":
            x += r.ControlDeltaX + r.AnchorDeltaX
            y += r.ControlDeltaY + r.AnchorDeltaY
        else:
            continue
        xs.append(x)
        ys.append(y)
    return (min(xs), min(ys), max(xs), max(ys)) if xs else None


class Button:
    def __init__(self, tag, shapes):
        self.id = tag.ButtonId
        # The hit area in the button's own coordinates (twips).
        self.hit = None
        for record in tag.Characters:
            if record.ButtonStateHitTest and record.CharacterId in shapes:
                x0, y0, x1, y1 = shapes[record.CharacterId]
                dx, dy = translation(record.PlaceMatrix)
                box = (x0 + dx, y0 + dy, x1 + dx, y1 + dy)
                self.hit = box if self.hit is None else (
                    min(self.hit[0], box[0]), min(self.hit[1], box[1]),
                    max(self.hit[2], box[2]), max(self.hit[3], box[3]))
        self.conditions = []  # (set of condition names, [Action])
        for cond in tag.Actions:
            names = {n for n in CONDITIONS if getattr(cond, n)}
            self.conditions.append((names, [Action(a) for a in cond.Actions]))

    def actions_on(self, condition):
        out = []
        for names, actions in self.conditions:
            if condition in names:
                out.extend(actions)
        return out

    def commands_on(self, condition):
        return [a.fscommand() for a in self.actions_on(condition) if a.fscommand()]


class Frame:
    def __init__(self, index):
        self.index = index
        self.labels = []
        self.actions = []
        self.display = {}  # depth -> character id
        self.where = {}  # depth -> (x, y) translation in twips


class Movie:
    def __init__(self, path):
        self.path = path
        parsed = swfparser.parsefile(path)
        self.header = parsed.header
        self.problems = []
        self.buttons = {}
        self.shapes = {}  # id -> outline bounds
        self.frames = []
        self._read(parsed.tags)

    def _check(self, obj, where):
        kind = type(obj).__name__
        if kind in ("FailingObject", "UnknownObject"):
            self.problems.append(f"{where}: {obj.name} could not be read ({kind})")

    def _read(self, tags):
        display = {}
        where = {}
        frame = Frame(0)
        for i, tag in enumerate(tags):
            self._check(tag, f"tag {i}")
            name = tag.name
            if name.startswith("DefineShape") and hasattr(tag, "Shapes"):
                self.shapes[tag.ShapeId] = shape_bounds(tag)
            elif name == "DefineButton2" and type(tag).__name__ == "DefineButton2":
                self.buttons[tag.ButtonId] = Button(tag, self.shapes)
            elif name == "DefineSprite":
                for j, inner in enumerate(getattr(tag, "ControlTags", [])):
                    self._check(inner, f"tag {i}, sprite tag {j}")
            elif name == "FrameLabel":
                frame.labels.append(tag.Name)
            elif name == "DoAction":
                frame.actions.extend(Action(a) for a in tag.Actions)
            elif name == "PlaceObject2":
                if tag.PlaceFlagHasCharacter:
                    display[tag.Depth] = tag.CharacterId
                if tag.PlaceFlagHasMatrix:
                    where[tag.Depth] = translation(tag.Matrix)
            elif name == "RemoveObject2":
                display.pop(tag.Depth, None)
            elif name == "ShowFrame":
                frame.display = dict(display)
                frame.where = dict(where)
                self.frames.append(frame)
                frame = Frame(len(self.frames))

    def label_frames(self):
        return {label: f.index for f in self.frames for label in f.labels}

    def buttons_at(self, index):
        return [self.buttons[c] for c in self.frames[index].display.values() if c in self.buttons]

    def button_rects(self, index):
        """(button, (x0, y0, x1, y1) in stage twips) of every button shown on a frame."""
        frame = self.frames[index]
        out = []
        for depth, c in sorted(frame.display.items()):
            button = self.buttons.get(c)
            if button is None or button.hit is None:
                continue
            dx, dy = frame.where.get(depth, (0, 0))
            x0, y0, x1, y1 = button.hit
            out.append((depth, button, (x0 + dx, y0 + dy, x1 + dx, y1 + dy)))
        return out

    def stops_at(self, index):
        return any(a.name == "ActionStop" for a in self.frames[index].actions)
