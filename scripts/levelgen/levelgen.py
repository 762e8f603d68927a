#!/usr/bin/env python3
"""Writes the level texts of the worlds and the default level to assets/levels/.

Each level is described as the ball's route (jump, hazard, climb, launcher, ...); the builder lays
the cells under that route, so every obstacle sits where a player who taps on every beat meets it.
World 0's routes are written out below; the later worlds are composed from route phrases by
worlds.py.
Before a text is written, a replay of the move rules checks that such a player wins the level from
its start and from every checkpoint, and collects every pickup on the way.

    scripts/levelgen/levelgen.py            # write the texts
    scripts/levelgen/levelgen.py --check    # fail when a written text is missing or out of date
    scripts/levelgen/levelgen.py --show     # also draw each board
"""

import argparse
import json
import os
import sys

# Cell codes of the level texts.
EMPTY, BLOCK, START, FINISH, HAZARD = 0, 1, 2, 3, 4
LAUNCHER, TARGET, TOGGLE_BACK, TOGGLE_AHEAD = 6, 7, 8, 9
RISER, SINKER, DOUBLE_RISER, DOUBLE_SINKER = 10, 11, 12, 13
ACTION, CHECKPOINT, HOLD = 14, 16, 17

STAR, COIN = 0, 1  # pickup kinds: kind 0 counts towards stars, kind 1 is a saved coin

BAND_HEIGHT = 8  # rows per band; a move into another band makes the ball rest a beat
MAX_HEIGHT = 8   # every level stays inside the first band
TOGGLE_BEHIND, TOGGLE_AHEAD_REACH = 7, 15

# Move kinds.
HOP, JUMP, CLIMB, TO_LAUNCHER, LAUNCH, SLIDE, JUMP_DOWN, HOP_DOWN = 0, 1, 2, 3, 4, 6, 7, 8
OFFSETS = {
    HOP: [(0, 1), (1, 1)],
    JUMP: [(0, 1), (1, 1), (1, 2), (2, 1)],
    CLIMB: [(0, 1), (1, 2)],
    TO_LAUNCHER: [(0, 1), (1, 1)],
    LAUNCH: [(0, 1)],
    SLIDE: [(1, 0)],
}


class Board:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.values = [[EMPTY] * height for _ in range(width)]
        self.pickups = {}      # (x, y) -> kind
        self.checkpoints = []  # positions, numbered in this order

    def value(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.values[x][y]
        return EMPTY


# --- Preparation and the move rules, as the game applies them -------------------------------------

class Prepared:
    """Free flags, start, finish cells, launcher links and toggles of a board."""

    def __init__(self, board):
        self.board = board
        w, h = board.width, board.height
        self.free = [[True] * h for _ in range(w)]
        self.start = (0, 0)
        self.finish = set()
        self.links = {}
        self.toggles = []  # [position, kind, state]
        # The columns are read directly: this runs for every trial board of the world composer.
        for x in range(w):
            col = board.values[x]
            for y in range(h):
                c = col[y]
                f = c == EMPTY
                if y >= 1 and col[y - 1] in (RISER, DOUBLE_RISER):
                    f = False
                if y >= 2 and col[y - 2] == DOUBLE_RISER:
                    f = False
                if c in (SINKER, DOUBLE_SINKER):
                    f = True
                if y + 1 < h and col[y + 1] == DOUBLE_SINKER:
                    f = True
                if c == LAUNCHER and x + 1 < w:
                    for row in range(y, h):
                        if board.values[x + 1][row] == TARGET:
                            self.links[(x, y)] = (x + 1, row)
                            break
                if c == TOGGLE_BACK:
                    self.toggles.append([(x, y), c, True])
                if c == TOGGLE_AHEAD:
                    self.toggles.append([(x, y), c, False])
                if c == ACTION:
                    f = True
                if c == START:
                    self.start = (x, y)
                if c == FINISH:
                    self.finish.add((x, y))
                self.free[x][y] = f

    def is_free(self, x, y):
        if 0 <= x < self.board.width and 0 <= y < self.board.height:
            return self.free[x][y]
        return True

    def set_free(self, x, y, f):
        if 0 <= x < self.board.width and 0 <= y < self.board.height:
            self.free[x][y] = f

    def find_landing(self, x, y):
        if self.is_free(x, y):
            if y < 0:
                return y
            for row in range(min(y, self.board.height - 1), -1, -1):
                if not self.is_free(x, row):
                    return row
            return -1
        row = y
        while row + 1 < self.board.height and not self.is_free(x, row + 1):
            row += 1
        return row

    def update_toggles(self, beat, ball_x):
        m = beat % 4
        for t in self.toggles:
            (x, y), kind, state = t
            if not ball_x - TOGGLE_BEHIND <= x <= ball_x + TOGGLE_AHEAD_REACH:
                continue
            if kind == TOGGLE_BACK:
                if m in (0, 2):
                    state = m == 2
                self.set_free(x, y, not state)
                self.set_free(x - 1, y, state)
            else:
                if m in (0, 2):
                    state = m == 0
                self.set_free(x, y, state)
                self.set_free(x + 1, y, not state)
            t[2] = state


def classify(p, cell):
    x, y = cell
    v = p.board.value
    if not p.is_free(x + 1, y + 1):
        return CLIMB
    if v(x + 1, y) == HAZARD:
        return JUMP
    r = p.find_landing(x + 1, y)
    if r >= y and v(x + 1, r) == LAUNCHER:
        return TO_LAUNCHER
    if v(x, y) == HOLD:
        return SLIDE
    return HOP


def pickups_along(board, cell):
    """The pickup cells the ball meets at a cell, moving column tops included."""
    x, y = cell
    v = board.value
    found = []
    if cell in board.pickups and v(x, y) not in (SINKER, DOUBLE_SINKER):
        found.append(cell)
    for dy, kind in ((-1, RISER), (-2, DOUBLE_RISER), (1, SINKER), (2, DOUBLE_SINKER)):
        c = (x, y + dy)
        if v(*c) == kind and c in board.pickups:
            found.append(c)
    return found


def simulate(board, start=None, beat_limit=None):
    """Replays a player who taps on every beat. Returns (won, report) where report holds the
    moves, the pickups collected and the checkpoints reached, or the reason of the loss."""
    p = Prepared(board)
    start = start or p.start
    cell = start
    launch_beat = pause_beat = -1
    collected, reached, moves = [], [], []
    beat_limit = beat_limit or 4 * board.width + 16
    v = board.value

    for beat in range(beat_limit):
        p.update_toggles(beat, cell[0])
        if cell in p.finish:
            return True, {"beats": beat, "moves": moves, "collected": collected, "reached": reached}
        kind = classify(p, cell)
        if kind == HOP and cell != start:
            kind = JUMP
        if beat == pause_beat:
            moves.append(("rest", cell))
            continue
        if kind == TO_LAUNCHER:
            launch_beat = beat + 1
        if beat == launch_beat:
            kind = LAUNCH
        if (cell[0] + 1, cell[1]) in p.finish:
            kind = HOP
        if kind == SLIDE:
            return False, {"reason": "hold block at %s needs a held press" % (cell,), "moves": moves}

        path = [(cell[0] + dx, cell[1] + dy) for dx, dy in OFFSETS[kind]]
        last = path[-1]
        r, x = p.find_landing(*last), last[0]
        if kind == LAUNCH:
            target = p.links.get((cell[0], cell[1] - 1))
            if target is not None:
                r = target[1]
            x = last[0] + 1
        path.append((x, r))
        g = len(path) - 1
        h = g
        if g >= 2:
            for i in range(1, g):
                if not p.is_free(*path[i]):
                    h = i
                    break
        landing = path[-1]
        if h != g:
            return False, {"reason": "%s from %s collides at %s" % (kind, cell, path[h]), "moves": moves}
        if v(*landing) == HAZARD:
            return False, {"reason": "%s from %s lands on the hazard %s" % (kind, cell, landing), "moves": moves}
        if landing[1] < 0:
            return False, {"reason": "%s from %s falls off the board" % (kind, cell), "moves": moves}
        if kind == JUMP and landing[1] < cell[1]:
            kind = JUMP_DOWN
        if kind == HOP and landing[1] < cell[1]:
            kind = HOP_DOWN

        met = [cell] + ([(cell[0] + 1, cell[1])] if kind in (JUMP, JUMP_DOWN) else [])
        for c in met:
            for pc in pickups_along(board, c):
                if pc not in collected:
                    collected.append(pc)
            if v(*c) == CHECKPOINT and c not in reached:
                reached.append(c)

        next_cell = (landing[0], landing[1] + (1 if kind == TO_LAUNCHER else 0))
        if kind != TO_LAUNCHER and p.is_free(*next_cell):
            return False, {"reason": "ball would stand on air at %s" % (next_cell,), "moves": moves}
        if landing[1] // BAND_HEIGHT != cell[1] // BAND_HEIGHT:
            pause_beat = beat + 1
        moves.append((kind, cell))
        cell = next_cell
    return False, {"reason": "no finish within %d beats" % beat_limit, "moves": moves}


# --- Building a level along the ball's route ---------------------------------------------------------

class Route:
    """Lays columns ahead of the ball. The ball always stands on the last column laid."""

    def __init__(self, name, height=1, stars=12, coins=3):
        self.name = name
        self.columns = [self._ground(height, START)]
        self.y = height           # the ball's row
        self.beat = 0             # index of the ball's next move
        self.on_start = True
        self.stars, self.coins = stars, coins
        self.candidates = []      # cells the ball stands on or passes at its own row
        self.checkpoints = []
        self.extras = []          # (x, y, value) laid over the columns
        self.obstacles = 0        # route pieces that are not open ground

    @staticmethod
    def _ground(top, value=BLOCK):
        if top < 0:
            raise ValueError("the route goes below row 0")
        col = {row: BLOCK for row in range(top)}
        col[top] = value
        return col

    @property
    def x(self):
        return len(self.columns) - 1

    def _lay(self, col, candidate_row=None):
        self.columns.append(col)
        if candidate_row is not None and col.get(candidate_row) == BLOCK:
            self.candidates.append((self.x, candidate_row))

    def _step(self, beats=1):
        self.beat += beats
        self.on_start = False

    def _leave_start(self):
        # A tap on the start cell hops a single column: lay it first.
        if self.on_start:
            self._lay(self._ground(self.y), self.y)
            self._step()

    # Route pieces ---------------------------------------------------------------------------------

    def jump(self, beats=1):
        """Open ground: a tap jumps two columns."""
        for _ in range(beats):
            if self.on_start:
                self._leave_start()
                continue
            self._lay(self._ground(self.y), self.y)
            self._lay(self._ground(self.y), self.y)
            self._step()
        return self

    def hazard(self, drop=0):
        """A single hazard right ahead: the tap jumps over it, onto ground at most `drop` lower."""
        self.obstacles += 1
        self._leave_start()
        self._lay(self._ground(self.y, HAZARD))
        self.y -= drop
        self._lay(self._ground(self.y), self.y)
        self._step()
        return self

    def pit(self):
        """A one-column pit with a hazard at its bottom."""
        self.obstacles += 1
        self._leave_start()
        self._lay({0: HAZARD})
        self._lay(self._ground(self.y), self.y)
        self._step()
        return self

    def climb(self, rows=1):
        """A staircase: one row up per beat."""
        self.obstacles += rows
        for _ in range(rows):
            self.y += 1
            self._lay(self._ground(self.y), self.y)
            self._step()
        return self

    def drop(self, rows=1):
        """A ledge: jump off it onto ground `rows` lower."""
        self.obstacles += 1
        self._leave_start()
        self._lay(self._ground(self.y), self.y)
        self.y -= rows
        self._lay(self._ground(self.y), self.y)
        self._step()
        return self

    def rising_step(self):
        """A column top level with the ball that rises as it comes: climbed like a step. (A
        double riser would make a wall two rows high, which no move climbs.)"""
        self.obstacles += 1
        col = self._ground(self.y - 1) if self.y > 0 else {}
        col[self.y] = RISER
        self.y += 1
        self._lay(col)
        self.candidates.append((self.x, self.y - 1))  # the riser's own cell carries its pickup
        self._step()
        return self

    def sinking_ground(self, double=False):
        """Ground ahead sinks one (two) rows as the ball comes: the jump lands lower."""
        self.obstacles += 1
        self._leave_start()
        self._lay(self._ground(self.y), self.y)
        rows = 2 if double else 1
        col = self._ground(self.y - rows)
        if double:
            col[self.y - 1] = BLOCK
        col[self.y] = DOUBLE_SINKER if double else SINKER
        self._lay(col)
        # The sinking top carries the pickup down to the ball's row.
        self.candidates.append((self.x, self.y))
        self.y -= rows
        self._step()
        return self

    def launcher(self):
        """A launcher level with the ball and its target two rows up in the next column."""
        self.obstacles += 1
        self._lay(self._ground(self.y, LAUNCHER))
        self.y += 2
        self._lay(self._ground(self.y, TARGET))
        self._step(2)  # onto the launcher, then the launch
        return self

    def checkpoint(self, align=False):
        """A checkpoint the ball jumps over: a continue hops from it onto the same cell the
        jump lands on. With align, flat jumps first bring the beat to a multiple of four, so
        the toggles ahead meet a continuing ball in the same phase."""
        self._leave_start()
        while align and self.beat % 4 != 0:
            self.jump()
        self._lay(self._ground(self.y, CHECKPOINT))
        self.checkpoints.append((self.x, self.y))
        self._lay(self._ground(self.y), self.y)
        self._step()
        return self

    def gate(self):
        """A block sliding to and fro two rows above the ground: the jump passes under its
        apex on the beats when the block is out of the way."""
        self.obstacles += 1
        self._leave_start()
        b, y = self.x, self.y
        if self.beat % 4 in (2, 3):
            # A ToggleBack stands in its own column on these beats, clear of the apex at b + 1.
            self.extras.append((b + 2, y + 2, TOGGLE_BACK))
        else:
            # A ToggleAhead stands in the column ahead on these beats.
            self.extras.append((b + 1, y + 2, TOGGLE_AHEAD))
        return self.jump()

    def finish(self):
        self._leave_start()
        self._lay(self._ground(self.y), self.y)
        self._lay(self._ground(self.y, FINISH))
        self._step()
        return self

    # Output ---------------------------------------------------------------------------------------

    def build(self):
        # Two free rows over the highest ground: the jump's apex, and the gates' blocks.
        height = max(max(max(col) for col in self.columns if col) + 3, 4)
        if height > MAX_HEIGHT:
            raise ValueError("%s: %d rows leave the first band" % (self.name, height))
        board = Board(len(self.columns), height)
        for x, col in enumerate(self.columns):
            for y, value in col.items():
                board.values[x][y] = value
        for x, y, value in self.extras:
            board.values[x][y] = value
        board.checkpoints = list(self.checkpoints)
        self._place_pickups(board)
        return board

    def _place_pickups(self, board):
        # Spread the stars evenly along the route, then the coins between them.
        cells = [c for c in self.candidates if board.value(*c) in (BLOCK, RISER, SINKER, DOUBLE_SINKER)]
        if len(cells) < self.stars + self.coins:
            raise ValueError("%s: %d pickup cells for %d pickups" % (self.name, len(cells), self.stars + self.coins))
        n = len(cells)
        star_at = {int((i + 0.5) * n / self.stars) for i in range(self.stars)}
        for i in star_at:
            board.pickups[cells[i]] = STAR
        free_cells = [c for i, c in enumerate(cells) if i not in star_at]
        m = len(free_cells)
        for i in range(self.coins):
            board.pickups[free_cells[int((i + 0.5) * m / self.coins)]] = COIN


def draw(board):
    """The board as text, top row first: the glyphs of GLYPHS, '*' a star, '$' a coin."""
    lines = []
    for y in range(board.height - 1, -1, -1):
        row = ""
        for x in range(board.width):
            kind = board.pickups.get((x, y))
            row += {STAR: "*", COIN: "$"}.get(kind, GLYPHS.get(board.values[x][y], "?"))
        lines.append(row)
    return "\n".join(lines)


GLYPHS = {EMPTY: ".", BLOCK: "#", START: "S", FINISH: "F", HAZARD: "^", LAUNCHER: "L", TARGET: "T",
          TOGGLE_BACK: "<", TOGGLE_AHEAD: ">", RISER: "r", SINKER: "s", DOUBLE_RISER: "R",
          DOUBLE_SINKER: "D", ACTION: "a", CHECKPOINT: "C", HOLD: "h"}


# --- Level text ----------------------------------------------------------------------------------

def encode(board):
    cell_text = "".join("%02d" % board.values[x][y] for x in range(board.width) for y in range(board.height))
    items, previous = [], -1
    for x in range(board.width):
        for y in range(board.height):
            if (x, y) in board.pickups:
                index = x * board.height + y
                items.append("%d:%d," % (index - max(previous, 0), board.pickups[(x, y)]))
                previous = index
    record = {
        "size": {"width": board.width, "height": board.height},
        "cellText": cell_text,
        "pickupText": "".join(items),
        "checkpoints": [{"point": {"x": x, "y": y}, "number": n} for n, (x, y) in enumerate(board.checkpoints)],
    }
    return json.dumps(record, separators=(",", ":"))


# --- The levels ----------------------------------------------------------------------------------

def default_level():
    # Shown when the play scene opens without a level: a short tour of the basics.
    r = Route("default", stars=8, coins=1)
    r.jump(4).hazard().jump(3).climb().jump(2).pit().jump(2).drop().jump(3).hazard().jump(2)
    return r.finish()


def w0_l0():
    # First taps: open ground, one tap per beat; three lone spikes near the end.
    r = Route("w0_l0", stars=12, coins=2)
    r.jump(20).hazard().jump(5).hazard().jump(4).hazard().jump(3)
    return r.finish()


def w0_l1():
    # Spikes: single hazards, ever closer together, the last ones on consecutive beats.
    r = Route("w0_l1", stars=12, coins=2)
    r.jump(4).hazard().jump(4).hazard().jump(3).hazard().jump(3).hazard().jump(2)
    r.hazard().jump(2).hazard().jump().hazard().jump().hazard().hazard().jump(2)
    r.hazard().hazard().hazard().jump(3)
    return r.finish()


def w0_l2():
    # Steps: one-row walls are climbed, two in a row make a staircase; ledges are jumped off.
    r = Route("w0_l2", stars=12, coins=3)
    r.jump(4).climb().jump(3).climb().jump(3).drop().jump(3).climb(2).jump(2).hazard().jump(2)
    r.drop().jump(2).drop().jump(2).climb().hazard().jump().climb(2).jump(2).drop(2).jump(3)
    return r.finish()


def w0_l3():
    # Pits: open gaps are jumped like spikes; spikes and gaps on top of steps.
    r = Route("w0_l3", stars=13, coins=3)
    r.jump(4).pit().jump(3).pit().jump(2).climb().pit().jump(2).hazard().jump().pit().pit().jump(2)
    r.climb().jump().hazard(drop=1).jump(2).pit().jump().climb().pit().jump().climb().hazard()
    r.drop().pit().jump(2).drop().hazard().pit().jump(3)
    return r.finish()


def w0_l4():
    # The hill: a long climb to the top, the first checkpoint there, then down the far side.
    r = Route("w0_l4", stars=14, coins=3)
    r.jump(3).hazard().jump().climb().jump().climb().hazard().jump(2).climb().pit().jump()
    r.climb().jump().hazard().jump().checkpoint().jump(2).hazard().jump().drop().pit().jump()
    r.drop().hazard().jump().drop(2).jump(2).hazard().hazard().pit().jump().climb().hazard()
    r.pit().drop().hazard().jump(3)
    return r.finish()


def w0_l5():
    # Rhythm: obstacles on every beat, stairs straight after spikes, drops into gaps.
    r = Route("w0_l5", stars=14, coins=3)
    r.jump(3).hazard().climb().hazard().climb().jump().pit().hazard().jump().drop(2).jump()
    r.checkpoint().hazard().climb(2).hazard().jump().hazard(drop=1).pit().jump().climb()
    r.hazard().hazard().drop().pit().climb().hazard().pit().drop().hazard().jump()
    r.checkpoint().pit().hazard().pit().climb().hazard(drop=1).hazard().pit().jump(2)
    return r.finish()


def w0_l6():
    # Moving ground: column tops rise into steps and sink into dips as the ball comes.
    r = Route("w0_l6", stars=14, coins=3)
    r.jump(3).rising_step().jump(2).sinking_ground().jump().hazard().rising_step().jump()
    r.rising_step().hazard().jump().checkpoint().sinking_ground().pit().jump()
    r.sinking_ground(double=True).jump().climb().rising_step().jump().hazard().drop().jump()
    r.rising_step().rising_step().pit().sinking_ground().hazard().checkpoint().rising_step()
    r.hazard().sinking_ground(double=True).pit().jump().rising_step().hazard().pit()
    r.sinking_ground().rising_step().hazard().climb().pit().drop().hazard().jump(2)
    return r.finish()


def w0_l7():
    # Launchers: a launcher lifts the ball two rows, higher than any climb.
    r = Route("w0_l7", stars=14, coins=3)
    r.jump(3).launcher().jump(2).drop(2).jump().hazard().launcher().hazard().jump()
    r.checkpoint().drop().pit().jump().launcher().jump().drop().climb().hazard().jump()
    r.drop(2).launcher().rising_step().jump().hazard(drop=2).jump().pit().jump()
    r.checkpoint().launcher().drop(2).hazard().launcher().pit().drop(2).sinking_ground().jump()
    r.hazard().launcher().pit().drop(2).hazard().climb().pit().drop(2).launcher().hazard()
    r.drop(2).pit().jump(2)
    return r.finish()


def w0_l8():
    # Timed gates: blocks sliding over the path, passed on the beats they make room; then all of it.
    r = Route("w0_l8", stars=15, coins=4)
    r.jump(3).gate().jump().gate().jump(2).hazard().gate().climb().gate().jump()
    r.checkpoint(align=True).gate().gate().hazard().launcher().gate().drop().pit().jump()
    r.checkpoint(align=True).gate().hazard().rising_step().gate().sinking_ground().hazard().jump()
    r.gate().climb().gate().hazard().drop(2).pit().gate().gate().hazard().launcher().hazard()
    r.drop(2).gate().pit().hazard(drop=1).gate().climb().gate().hazard().launcher().gate()
    r.hazard().drop(2).gate().pit().rising_step().gate().hazard().drop(2).gate().pit().jump(2)
    return r.finish()


LEVELS = [default_level, w0_l0, w0_l1, w0_l2, w0_l3, w0_l4, w0_l5, w0_l6, w0_l7, w0_l8]


def verify(board, name):
    """The every-beat tapper wins from the start and from every checkpoint, collecting all pickups."""
    won, report = simulate(board)
    if not won:
        raise SystemExit("%s: not won by tapping every beat: %s" % (name, report["reason"]))
    missed = set(board.pickups) - set(report["collected"])
    if missed:
        raise SystemExit("%s: pickups never met: %s" % (name, sorted(missed)))
    if report["reached"] != board.checkpoints:
        raise SystemExit("%s: checkpoints reached %s, laid %s" % (name, report["reached"], board.checkpoints))
    for cp in board.checkpoints:
        ok, again = simulate(board, start=cp)
        if not ok:
            raise SystemExit("%s: a continue from %s is lost: %s" % (name, cp, again["reason"]))
    return report


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "levels"))
    parser.add_argument("--check", action="store_true", help="compare with the written texts instead")
    parser.add_argument("--show", action="store_true", help="draw each board")
    args = parser.parse_args()

    import worlds  # builds on the route pieces above

    routes = [make() for make in LEVELS]
    first_world = [r.obstacles for r in routes if r.name.startswith("w0_")]
    routes += [route for _, route in worlds.world_levels(first_world)]

    stale = []
    if not args.check:
        os.makedirs(args.out, exist_ok=True)
    for route in routes:
        board = route.build()
        report = verify(board, route.name)
        text = encode(board)
        path = os.path.join(args.out, route.name + ".txt")
        kinds = list(board.pickups.values())
        print("%-8s %3d x %d  %3d beats  %2d obstacles  %2d stars  %d coins  %d checkpoints"
              % (route.name, board.width, board.height, report["beats"], route.obstacles,
                 kinds.count(STAR), kinds.count(COIN), len(board.checkpoints)))
        if args.show:
            print(draw(board) + "\n")
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
    if stale:
        sys.exit("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
