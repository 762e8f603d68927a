#!/usr/bin/env python3
"""Writes the generated-run chunks, their pool list and the challenge stages to assets/.

A chunk is a small level whose ball enters on ground at row 1 and leaves on ground at row 1. The
run generator joins the pieces so that each one's first column lies under the previous one's last
column, so a chunk is laid out as:

    column 0          a start block on row 1 (dropped by the join; it makes the chunk a level alone)
    column 1          open ground on row 1: in a run the ball jumps onto it over column 0
    ...               the chunk's route, back to row 1
    column W-2        open ground on row 1, where the ball stands before it leaves
    column W-1        a finish block on row 1 (a plain block in a run): jumped over into the next piece

The ball stands on column W-2 and then jumps, as it stood on the previous piece before jumping over
column 0: any chunk follows any other. Each chunk is checked alone, inside the run's start and end
pieces, and after every other chunk, by a replay of a player who taps on every beat (see
levelgen.py). Chunks have no checkpoints (a run keeps no checkpoint table) and no sliding blocks
(their phase would depend on the beat the chunk is reached on).

    scripts/levelgen/runcontent.py            # write the texts and the pool list
    scripts/levelgen/runcontent.py --check    # fail when a written file is missing or out of date
    scripts/levelgen/runcontent.py --show     # also draw each board
"""

import argparse
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from levelgen import (BLOCK, CHECKPOINT, EMPTY, FINISH, START, TOGGLE_AHEAD, TOGGLE_BACK,  # noqa: E402
                      Board, Route, draw, encode, simulate, verify)

GROUND = 1        # the row the ball stands on where pieces meet
PIECE_WIDTH = 5   # the generator's start and end pieces
POOL_FILE = "chunk_pools.json"


# --- The generator's fixed pieces and its join, as the game builds them ----------------------------

def start_piece():
    b = Board(PIECE_WIDTH, 2)
    for x in range(PIECE_WIDTH):
        b.values[x][1] = BLOCK
    b.values[0][1] = START
    return b


def end_piece():
    b = Board(PIECE_WIDTH, 2)
    for x in range(PIECE_WIDTH):
        b.values[x][1] = BLOCK
    b.values[PIECE_WIDTH - 1][1] = FINISH
    return b


def join(a, b, final):
    """The two boards sharing one column: a's last, b's first dropped."""
    out = Board(a.width + b.width - 1, max(a.height, b.height))
    for x in range(out.width):
        for y in range(out.height):
            if x < a.width:
                src, sx = a, x
            else:
                src, sx = b, x - a.width + 1
            if y < src.height:
                v = src.values[sx][y]
                if not final and v == FINISH:
                    v = BLOCK
                out.values[x][y] = v
                if (sx, y) in src.pickups:
                    out.pickups[(x, y)] = src.pickups[(sx, y)]
    if not final:
        for x in range(out.width):
            for y in range(out.height):
                if out.values[x][y] == FINISH:
                    out.values[x][y] = BLOCK
    return out


def run_of(chunks):
    grid = start_piece()
    for c in chunks:
        grid = join(grid, c, False)
    return join(grid, end_piece(), True)


# --- Chunks --------------------------------------------------------------------------------------

class Chunk(Route):
    def __init__(self, name, stars=1, coins=2):
        super().__init__(name, height=GROUND, stars=stars, coins=coins)
        # Column 1 is open ground, whatever the route starts with: in a run the ball lands there.
        self.jump()

    def close(self):
        if self.y != GROUND:
            raise ValueError("%s ends on row %d, not on row %d" % (self.name, self.y, GROUND))
        self._lay(self._ground(self.y, FINISH))
        return self


# Pool A: open ground, lone spikes and gaps, a single step.
def easy():
    return [
        Chunk("run_easy_01").jump(2).hazard().jump(2),
        Chunk("run_easy_02").jump().pit().jump(3),
        Chunk("run_easy_03").jump(2).hazard().jump(2).hazard().jump(),
        Chunk("run_easy_04").jump().climb().jump(2).drop().jump(),
        Chunk("run_easy_05", stars=2).jump(5),
        Chunk("run_easy_06").jump().pit().jump(2).hazard().jump(),
        Chunk("run_easy_07").hazard().jump(3).pit().jump(),
        Chunk("run_easy_08").jump(2).climb().jump().drop().jump(2),
    ]


# Pool B: stairs, ledges, spikes on consecutive beats, moving column tops.
def medium():
    return [
        Chunk("run_medium_01").jump().climb(2).jump().drop(2).jump(),
        Chunk("run_medium_02").hazard().hazard().jump().pit().jump(),
        Chunk("run_medium_03").jump().rising_step().jump().drop().jump(),
        Chunk("run_medium_04").jump().climb().sinking_ground().jump().climb().hazard().drop().jump(),
        Chunk("run_medium_05").climb().hazard().jump().drop().pit().jump(),
        Chunk("run_medium_06").hazard().climb().pit().drop().jump(),
        Chunk("run_medium_07").pit().pit().jump().hazard().jump(),
        Chunk("run_medium_08").jump().climb(2).hazard().drop().drop().jump(),
    ]


# Pool C: launchers, double movers, an obstacle on every beat.
def hard():
    return [
        Chunk("run_hard_01").launcher().jump().drop(2).hazard().jump(),
        Chunk("run_hard_02").climb(2).sinking_ground(double=True).hazard().pit().jump(),
        Chunk("run_hard_03").hazard().climb().hazard().climb().pit().drop(2).hazard().jump(),
        Chunk("run_hard_04").launcher().hazard().rising_step().drop(2).drop().jump(),
        Chunk("run_hard_05").rising_step().rising_step().hazard().drop(2).pit().jump(),
        Chunk("run_hard_06").pit().hazard().pit().climb().hazard(drop=1).hazard().jump(),
        Chunk("run_hard_07").climb().launcher().drop().pit().drop(2).hazard().jump(),
        Chunk("run_hard_08").climb().sinking_ground().launcher().hazard(drop=2).pit().jump(),
    ]


POOLS = [("poolA", easy), ("poolB", medium), ("poolC", hard)]


# --- Challenge stages ----------------------------------------------------------------------------

def challenge_1():
    # On the beat: open ground only; the judge ends the stage after five taps in time.
    r = Route("challenge_1", stars=4, coins=1)
    r.jump(16)
    return r.finish()


def challenge_2():
    # Spikes, slowly: each one jumped on the beat.
    r = Route("challenge_2", stars=5, coins=1)
    r.jump(3).hazard().jump(2).hazard().jump(2).pit().jump(2).hazard().jump().hazard().jump(2)
    return r.finish()


def challenge_3():
    # Steps and ledges.
    r = Route("challenge_3", stars=5, coins=2)
    r.jump(3).climb().jump(2).drop().jump(2).climb(2).jump().hazard().drop(2).jump(2).pit().jump(2)
    return r.finish()


def challenge_4():
    # Faster: moving ground and a launcher.
    r = Route("challenge_4", stars=6, coins=2)
    r.jump(3).rising_step().jump().sinking_ground().jump().launcher().jump().drop(2).hazard()
    r.jump().climb().pit().drop().jump(2)
    return r.finish()


def challenge_5():
    # Full speed: everything on consecutive beats.
    r = Route("challenge_5", stars=7, coins=2)
    r.jump(3).hazard().climb().hazard().pit().jump().launcher().hazard().drop(2).rising_step()
    r.pit().sinking_ground().hazard().climb().drop().hazard().pit().jump(2)
    return r.finish()


CHALLENGES = [challenge_1, challenge_2, challenge_3, challenge_4, challenge_5]


# --- Checks --------------------------------------------------------------------------------------

def check_chunk(board, name):
    if board.width < 2:
        raise SystemExit("%s: %d columns; a chunk needs at least 2" % (name, board.width))
    if board.checkpoints or any(v in (CHECKPOINT, TOGGLE_BACK, TOGGLE_AHEAD) for col in board.values for v in col):
        raise SystemExit("%s: checkpoints and sliding blocks have no place in a run" % name)
    if (0, GROUND) in board.pickups or (board.width - 1, GROUND) in board.pickups:
        raise SystemExit("%s: a pickup on a column the join shares" % name)
    verify(board, name)
    # Inside the run's fixed pieces: won, every pickup met, and the ball leaves from column W-2.
    run = run_of([board])
    won, report = simulate(run)
    if not won:
        raise SystemExit("%s: a run of it alone is lost: %s" % (name, report["reason"]))
    missed = set(run.pickups) - set(report["collected"])
    if missed:
        raise SystemExit("%s: in a run, pickups never met: %s" % (name, sorted(missed)))
    exit_cell = (PIECE_WIDTH - 1 + board.width - 2, GROUND)
    if exit_cell not in [cell for _, cell in report["moves"]]:
        raise SystemExit("%s: the ball does not leave from column %d" % (name, board.width - 2))


def check_runs(chunks):
    """Every chunk after every other, and some long random runs."""
    for a in chunks:
        for b in chunks:
            won, report = simulate(run_of([a, b]))
            if not won:
                raise SystemExit("a run of the two chunks is lost: %s" % report["reason"])
    rng = random.Random(7)
    for _ in range(50):
        seq = [rng.choice(chunks) for _ in range(12)]
        run = run_of(seq)
        won, report = simulate(run)
        if not won:
            raise SystemExit("a run of 12 chunks is lost: %s" % report["reason"])
        if set(run.pickups) - set(report["collected"]):
            raise SystemExit("a run of 12 chunks leaves pickups unmet")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    assets = os.path.join(here, "..", "..", "assets")
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--assets", default=assets)
    parser.add_argument("--check", action="store_true", help="compare with the written files instead")
    parser.add_argument("--show", action="store_true", help="draw each board")
    args = parser.parse_args()

    files = {}  # relative path -> text
    pools = {}
    boards = []
    for key, make in POOLS:
        pools[key] = []
        for chunk in make():
            board = chunk.close().build()
            check_chunk(board, chunk.name)
            boards.append(board)
            pools[key].append(chunk.name)
            files[os.path.join("levels", chunk.name + ".txt")] = encode(board)
            kinds = list(board.pickups.values())
            print("%-14s %s %2d x %d  %2d obstacles  %d stars  %d coins"
                  % (chunk.name, key, board.width, board.height, chunk.obstacles, kinds.count(0), kinds.count(1)))
            if args.show:
                print(draw(board) + "\n")
    check_runs(boards)
    files[os.path.join("run", POOL_FILE)] = json.dumps(pools, indent=2) + "\n"

    for make in CHALLENGES:
        route = make()
        board = route.build()
        report = verify(board, route.name)
        files[os.path.join("levels", route.name + ".txt")] = encode(board)
        print("%-14s %3d x %d  %3d beats  %2d obstacles" % (route.name, board.width, board.height, report["beats"],
                                                          route.obstacles))
        if args.show:
            print(draw(board) + "\n")

    stale = []
    for rel, text in sorted(files.items()):
        path = os.path.join(args.assets, rel)
        if args.check:
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        stale.append(path)
            except OSError:
                stale.append(path)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
    if stale:
        sys.exit("out of date: " + ", ".join(stale))


if __name__ == "__main__":
    main()
